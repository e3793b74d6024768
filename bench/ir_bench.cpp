// Cost of the host IR library's hot paths, as translation uses them:
// building a large statement list of assignments x = f(a, 1), cloning it,
// deleting it (the pools warm after the first round), and making constants
// that are mostly equal to live ones (interning) or new among many
// sequential ones.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/host/ir/ir_world.h"

namespace {

// (; (= x (f (@ a) (int-to-mxarray 1))) ...) with `statements` assignments.
term_node* build(ir_world& c, const std::vector<variable_node*>& vars, _constant* f, int statements) {
  term_node* list = mps_new_protected_application(
      &c.ir, 0, 1, mps_new_constant_term(&c.ir, 0, mps_common_constant(&c.common, mps_common::sequence)));
  for (int k = 0; k < statements; ++k) {
    const unsigned long p = 10ul * k;
    variable_node* x = vars[k % vars.size()];
    variable_node* a = vars[(k + 1) % vars.size()];
    term_node* one = mps_make_int_to_mxarray(&c.builtins, mps_make_int_term(&c.common, p + 6, 1));
    term_node* call =
        mps_new_constant_application_constant(&c.common, p + 2, f, {mps_make_dereference(&c.common, p + 4, a), one});
    term_node* assign = mps_new_constant_application_M_builtin_constant(
        &c.builtins, p, mps_builtin_constant(&c.builtins, mps_builtin::assign), {mps_new_variable_term(&c.ir, p, x), call});
    mps_append_operand(&c.ir, list, assign);
  }
  return list;
}

void BM_BuildCloneDelete(benchmark::State& state) {
  ir_world c;
  std::vector<variable_node*> vars;
  std::vector<std::string> names;
  for (int k = 0; k < 64; ++k) names.push_back("v" + std::to_string(k));
  for (const std::string& n : names) vars.push_back(mps_new_variable(&c.ir, n.c_str()));
  const _type* procedure = mps_builtin_type(&c.builtins, mps_builtin::procedure_type);
  const mps_string_value name{"f", 0};
  _constant* proc = mps_new_constant(&c.types, procedure, &name);
  _constant* f = mps_new_constant(&c.types, mps_builtin_type(&c.builtins, mps_builtin::m_function_type), &proc);
  const int statements = static_cast<int>(state.range(0));
  for (auto _ : state) {
    term_node* t = build(c, vars, f, statements);
    term_node* copy = mps_clone_term(&c.ir, t);
    benchmark::DoNotOptimize(copy);
    mps_delete_term_recursively(&c.ir, t);
    mps_delete_term_recursively(&c.ir, copy);
  }
  state.SetItemsProcessed(state.iterations() * statements);
  mps_delete_constant(&c.types, f);
  mps_delete_constant(&c.types, proc);
  for (variable_node* v : vars) mps_delete_variable(&c.ir, v);
}
BENCHMARK(BM_BuildCloneDelete)->Arg(1000)->Arg(100000);

void BM_InternConstants(benchmark::State& state) {
  ir_world c;
  const int distinct = static_cast<int>(state.range(0));
  std::vector<_constant*> held;
  for (int k = 0; k < distinct; ++k) held.push_back(mps_new_int_constant(&c.common, k));
  int k = 0;
  for (auto _ : state) {
    _constant* x = mps_new_int_constant(&c.common, k);
    benchmark::DoNotOptimize(x);
    mps_delete_constant(&c.types, x);
    if (++k == distinct) k = 0;
  }
  for (_constant* x : held) mps_delete_constant(&c.types, x);
}
BENCHMARK(BM_InternConstants)->Arg(16)->Arg(100000);

// Sequential ints and whole doubles held, as a translated code base holds
// its literals, while new values come and go (the table keeps finding room
// for each and closing the gap it leaves).
void BM_InternSequentialChurn(benchmark::State& state) {
  ir_world c;
  const int held_count = static_cast<int>(state.range(0));
  std::vector<_constant*> held;
  for (int k = 0; k < held_count; ++k) {
    held.push_back(mps_new_int_constant(&c.common, k));
    held.push_back(mps_new_double_constant(&c.common, k));
  }
  int k = held_count;
  for (auto _ : state) {
    _constant* x = mps_new_int_constant(&c.common, k);
    _constant* y = mps_new_double_constant(&c.common, k);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    mps_delete_constant(&c.types, x);
    mps_delete_constant(&c.types, y);
    if (++k == 2 * held_count) k = held_count;
  }
  for (_constant* x : held) mps_delete_constant(&c.types, x);
}
BENCHMARK(BM_InternSequentialChurn)->Arg(1000)->Arg(30000);

void BM_InternStrings(benchmark::State& state) {
  ir_world c;
  std::vector<std::string> texts;
  for (int k = 0; k < 1000; ++k) texts.push_back("name_" + std::to_string(k));
  std::vector<_constant*> held;
  for (const std::string& t : texts) held.push_back(mps_make_constant_string(&c.types, nullptr, t.data(), t.size()));
  std::size_t k = 0;
  for (auto _ : state) {
    const std::string& t = texts[k];
    _constant* x = mps_make_constant_string(&c.types, nullptr, t.data(), t.size());
    benchmark::DoNotOptimize(x);
    mps_delete_constant(&c.types, x);
    if (++k == texts.size()) k = 0;
  }
  for (_constant* x : held) mps_delete_constant(&c.types, x);
}
BENCHMARK(BM_InternStrings);

}  // namespace

BENCHMARK_MAIN();
