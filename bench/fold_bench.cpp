// Cost of constant folding beside the cost of making the IR it folds.
//
// BM_Build makes a statement list in the shapes the translation gives
// (assignments of constant arithmetic, matrices, calls on variables, if
// statements and integer for loops); BM_Fold folds a copy of the same list
// with the M folder; BM_Clone is the copy alone. Folding should cost no
// more than building (the translation costs more than building), and the
// cost per statement should not grow with the list: compare the rates of
// the three sizes.
//
// BM_FoldTranslatedCorpus translates the bench corpus file by file and
// folds each term, with the time of both counted apart; it reports an
// error while the translation cannot translate the corpus's files.
// BM_FoldTranslatedFiles folds the translated IR of the corpus's first N
// files as one term: its rate per file should not fall as N grows.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <fl/except.h>
#include <ir/ir_term.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "bench/bench_corpus.h"
#include "folding/folder/m_folder.h"
#include "m2ir/driver.h"
#include "m2ir/front_end_contexts.h"
#include "tests/host/ir/ir_fixture.h"

namespace {

struct statements {
  ir_world& w;
  std::vector<variable_node*> vars;
  std::vector<variable_node*> loop;

  explicit statements(ir_world& world) : w(world) {
    for (const char* n : {"a", "b", "x", "y", "z", "i"}) vars.push_back(w.variable(n));
    const _type* function_type = mps_common_type(&w.common, mps_common::function_variable_type);
    loop.push_back(mps_new_variable_with_annotation(&w.ir, function_type, "continue%"));
    loop.push_back(mps_new_variable_with_annotation(&w.ir, function_type, "break%"));
  }
  ~statements() {
    for (variable_node* v : vars) w.drop(v);
    for (variable_node* v : loop) w.drop(v);
  }
  term_node* literal(int v) { return w.app(mps_builtin::int_to_mxarray, {w.i(v)}); }
  term_node* call(const char* name, std::initializer_list<term_node*> operands) {
    const mps_string_value n{name, std::strlen(name)};
    _constant* p = mps_new_constant(&w.types, mps_builtin_type(&w.builtins, mps_builtin::procedure_type), &n);
    _constant* f = mps_new_constant(&w.types, mps_builtin_type(&w.builtins, mps_builtin::m_function_type), &p);
    w.drop(p);
    term_node* t = mps_new_constant_application_constant(&w.common, 0, f, operands);
    w.drop(f);
    return t;
  }
  term_node* read(variable_node* v) { return mps_make_dereference(&w.common, 0, v); }
  term_node* assign(variable_node* v, term_node* value) { return w.app(mps_builtin::assign, {w.v(v), value}); }

  // One of five statements, by k, with literals of a hundred values as a
  // code base has them.
  term_node* statement(int n) {
    const int k = n % 97;
    switch (n % 5) {
      case 0: return assign(vars[2], call("plus", {read(vars[0]), literal(k)}));
      case 1: return assign(vars[3], call("minus", {call("mtimes", {literal(2), literal(3)}), literal(k)}));
      case 2:
        return assign(vars[4], w.app(mps_builtin::vertcat, {w.app(mps_builtin::horzcat, {literal(1), literal(2)}),
                                                             w.app(mps_builtin::horzcat, {literal(3), literal(k)})}));
      case 3:
        return w.app(mps_common::if_chain, {w.app(mps_builtin::condition, {call("lt", {read(vars[0]), literal(k)})}),
                                            mps_new_abstraction(&w.ir, 0, 0, nullptr, assign(vars[2], literal(1)))});
      default: {
        variable_node* formals[2] = {mps_copy_variable(&w.ir, loop[0]), mps_copy_variable(&w.ir, loop[1])};
        term_node* body = assign(vars[3], call("plus", {read(vars[3]), read(vars[5])}));
        return w.app(mps_builtin::for_loop, {w.v(vars[5]), w.app(mps_builtin::colon_object, {literal(1), literal(10)}),
                                             mps_new_abstraction(&w.ir, 0, 2, formals, body)});
      }
    }
  }
  term_node* list(int n) {
    term_node* seq = mps_new_protected_application(
        &w.ir, 0, static_cast<unsigned long>(n),
        mps_new_constant_term(&w.ir, 0, mps_common_constant(&w.common, mps_common::sequence)));
    for (int k = 0; k < n; ++k) mps_append_operand(&w.ir, seq, statement(k));
    return seq;
  }
};

// The classes of a whole fold: all array constants, conditionals, integer loops.
std::vector<unsigned> every_class() {
  std::vector<unsigned> selection(mps_folder_get_num_classes(), 0);
  for (const char* n : {"fold_mxarrays", "optimize_conditionals", "optimize_integer_for_loops",
                        "on_for_orvant_off_for_tvo"}) {
    selection[static_cast<unsigned>(mps_folder_get_class_index(n))] = 1;
  }
  return selection;
}

void BM_Build(benchmark::State& state) {
  ir_world w;
  statements s(w);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    term_node* t = s.list(n);
    benchmark::DoNotOptimize(t);
    w.drop(t);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Clone(benchmark::State& state) {
  ir_world w;
  statements s(w);
  const int n = static_cast<int>(state.range(0));
  term_node* t = s.list(n);
  for (auto _ : state) {
    term_node* copy = mps_clone_term(&w.ir, t);
    benchmark::DoNotOptimize(copy);
    w.drop(copy);
  }
  w.drop(t);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Fold(benchmark::State& state) {
  ir_world w;
  statements s(w);
  M_folder_struct folder{};
  mps_xf_initialize_M_folder(&folder, &w.builtins, nullptr, 0, 0);
  std::vector<unsigned> classes = every_class();
  const int n = static_cast<int>(state.range(0));
  term_node* t = s.list(n);
  for (auto _ : state) {
    term_node* folded = mps_xf_fold_mf_term(&folder, mps_clone_term(&w.ir, t), "", nullptr, classes.data());
    benchmark::DoNotOptimize(folded);
    w.drop(folded);
  }
  w.drop(t);
  mps_xf_clear_M_folder(&folder);
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_Build)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fold)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

bool no_function(void*, void*, const char*) { return false; }
bool no_variable(void*, const char*) { return false; }

// The IR of one file of the corpus, or null when it does not translate.
term_node* translate(_M_to_IR_T<char>* context, const std::string& text) {
  _memory_context* memory = context->memory_context;
  term_node* t = nullptr;
  bool is_script = false;
  unsigned long position_count = 0, pragma_count = 0, called_count = 0;
  unsigned long* positions = nullptr;
  M_token_T<char>* pragmas = nullptr;
  _constant** called = nullptr;
  try {
    t = mps_M_to_IR<char>(&is_script, nullptr, &position_count, &positions, &pragma_count, &pragmas, &called_count,
                          &called, nullptr, context, "corpus", "corpus.m",
                          reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), &no_function, nullptr,
                          nullptr, nullptr, &no_variable, nullptr, 0, false);
  } catch (const std::exception&) {
    t = nullptr;
  }
  ut_mem_free(memory, positions);
  ut_mem_free(memory, pragmas);
  for (unsigned long i = 0; i < called_count; ++i) mps_delete_constant(context->type_context, called[i]);
  ut_mem_free(memory, called);
  return t;
}

void BM_FoldTranslatedCorpus(benchmark::State& state) {
  static const std::vector<std::string> files = mfe_bench::corpus_files();
  _memory_context* memory = utGetMemoryContext();
  _M_front_end_contexts_T<char>* contexts = mps_new_M_front_end_contexts<char>(memory, utGetWarningContext());
  _M_to_IR_T<char>* context = contexts->M_to_IR_ptr;
  M_folder_struct folder{};
  mps_xf_initialize_M_folder(&folder, context->builtin_context, nullptr, 0, 0);
  std::vector<unsigned> classes = every_class();
  using clock = std::chrono::steady_clock;
  clock::duration translating{}, folding{};
  std::size_t translated = 0, bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : files) {
      const clock::time_point start = clock::now();
      term_node* t = translate(context, text);
      const clock::time_point middle = clock::now();
      if (t == nullptr) continue;
      t = mps_xf_fold_mf_term(&folder, t, text.c_str(), nullptr, classes.data());
      translating += middle - start;
      folding += clock::now() - middle;
      mps_delete_term_recursively(context->ir_context, t);
      ++translated;
      bytes += text.size();
    }
  }
  mps_xf_clear_M_folder(&folder);
  mps_delete_M_front_end_contexts(contexts);
  if (translated == 0) {
    state.SkipWithError("no file of the corpus translates yet");
    return;
  }
  using ms = std::chrono::duration<double, std::milli>;
  state.counters["files"] = static_cast<double>(translated) / static_cast<double>(state.iterations());
  state.counters["translate_ms"] = ms(translating).count() / static_cast<double>(state.iterations());
  state.counters["fold_ms"] = ms(folding).count() / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_FoldTranslatedFiles(benchmark::State& state) {
  static const std::vector<std::string> files = mfe_bench::corpus_files();
  _memory_context* memory = utGetMemoryContext();
  _M_front_end_contexts_T<char>* contexts = mps_new_M_front_end_contexts<char>(memory, utGetWarningContext());
  _M_to_IR_T<char>* context = contexts->M_to_IR_ptr;
  _ir_context* ir = context->ir_context;
  M_folder_struct folder{};
  mps_xf_initialize_M_folder(&folder, context->builtin_context, nullptr, 0, 0);
  std::vector<unsigned> classes = every_class();
  // The first N files that translate, as the statements of one sequence.
  const auto wanted = static_cast<std::size_t>(state.range(0));
  term_node* all = mps_new_protected_application(
      ir, 0, wanted, mps_new_constant_term(ir, 0, mps_common_constant(context->common_context, mps_common::sequence)));
  for (std::size_t k = 0; k < files.size() && mps_operand_count(all) <= wanted; ++k) {
    if (term_node* t = translate(context, files[k])) mps_append_operand(ir, all, t);
  }
  const std::size_t count = mps_operand_count(all) - 1;
  for (auto _ : state) {
    term_node* folded = mps_xf_fold_mf_term(&folder, mps_clone_term(ir, all), "", nullptr, classes.data());
    benchmark::DoNotOptimize(folded);
    mps_delete_term_recursively(ir, folded);
  }
  mps_delete_term_recursively(ir, all);
  mps_xf_clear_M_folder(&folder);
  mps_delete_M_front_end_contexts(contexts);
  if (count < wanted) {
    state.SkipWithError("the corpus has too few files that translate");
    return;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

BENCHMARK(BM_FoldTranslatedCorpus)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FoldTranslatedFiles)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
