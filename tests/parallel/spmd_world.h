#pragma once

// A translation context made ready for the spmd lowering, for the tests of
// the spmd analyser and of the generated functions: the function lists the
// driver would set up, the table of called procedures, a scope for `ans`,
// hand-written IR (ir_reader), the loop and function variables a statement
// may see, and the message of an error the lowering raises.

#include <gtest/gtest.h>

#include <fl/except.h>
#include <ir/ir_term.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "m2ir/procedure_constants.h"
#include "m2ir/protected_terms.h"
#include "m2ir/symbol_table.h"
#include "parallel/spmd/spmd_analyzer.h"
#include "tests/parallel/ir_reader.h"
#include "tests/parallel/parfor_world.h"

namespace spmdtest {

template <class T>
struct spmd_world {
  paralleltest::parfor_world<T> w;
  std::vector<std::unique_ptr<_symbol_entry_T<T>>> entries;
  std::unique_ptr<paralleltest::ir_reader<T>> reader;
  _variable_list& generated_variables = w.generated_variables;
  _term_list& generated_definitions = w.generated_definitions;
  _variable_list& support_variables = w.support_variables;
  _term_list& support_definitions = w.support_definitions;

  spmd_world() {
    mir_initialize_called_procedures(w.context);
    // Eval input by default: no file, no location text.
    w.context->file_name = nullptr;
    w.context->is_pcode_file = false;
    reader = std::make_unique<paralleltest::ir_reader<T>>(w.context);
  }
  spmd_world(const spmd_world&) = delete;
  spmd_world& operator=(const spmd_world&) = delete;
  ~spmd_world() {
    _M_to_IR_T<T>* c = w.context;
    release_scope_variables(c, &w.implicit);
    mps_initialize_variable_list(w.ir(), &w.implicit, 0);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      mps_pop_entry(c, mir_symbol_slot(c, (*it)->name));
      mps_delete_variable(w.ir(), (*it)->variable);
    }
    reader.reset();
    c->called_procedures.clear();
  }

  _M_to_IR_T<T>* context() { return w.context; }
  _ir_context* ir() { return w.ir(); }
  term_node* read(const std::string& text) { return reader->read(text); }
  variable_node* variable(const std::string& name) { return reader->variable(name); }
  std::string print(const term_node* t, unsigned options = 0) const { return w.print(t, options); }
  // Prints a term the test made and deletes it.
  std::string print_and_drop(term_node* t, unsigned options = 0) {
    const std::string printed = w.print(t, options);
    w.drop(t);
    return printed;
  }

  // Makes the variable `v` the innermost entry of `name` ("return%",
  // "break%", "continue%", ...), as the translation of an enclosing
  // function or loop would.
  void enter(const T* name, variable_node* v) {
    entries.push_back(std::make_unique<_symbol_entry_T<T>>());
    mps_push_variable(w.context, entries.back().get(), name, nullptr, v, mir_symbol_variable, 1,
                      mir_symbol_slot(w.context, name));
  }

  // The argument terms of a statement, read from IR texts.
  std::unique_ptr<ProtectTermList> arguments(std::initializer_list<const char*> texts) {
    auto args = std::make_unique<ProtectTermList>(ir(), texts.size());
    for (const char* text : texts) mps_grow_fill_term_list(ir(), &args->list, read(text));
    return args;
  }
  // The analyser of the block IR `block` for a statement at `start`..`end`.
  std::unique_ptr<SpmdAnalyzer_T<T>> analyse(term_node* block, ProtectTermList& args, unsigned long start = 1,
                                             unsigned long end = 2) {
    return std::make_unique<SpmdAnalyzer_T<T>>(w.context, block, start, end, args);
  }

  // The names of the generated functions registered so far: the
  // file-level ones, then those nested in the function being translated.
  std::string registered() {
    std::string out;
    for (const _variable_list* l : {&generated_variables, &support_variables}) {
      for (std::uint32_t i = 0; i < l->count; ++i) out += (out.empty() ? "" : " ") + std::string(l->variables[i]->name);
    }
    return out;
  }

  // The called procedures, sorted.
  std::string called() {
    std::vector<std::string> names;
    w.context->called_procedures.for_each(
        [&](const _constant* c) { names.emplace_back(c->value.string.chars, c->value.string.length); });
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
  }
};

// The names of `variables`, in order.
template <class Array>
std::string names(const Array& variables) {
  std::string out;
  for (const variable_node* v : variables) out += (out.empty() ? "" : " ") + std::string(v->name);
  return out;
}

// What an error raised by `f` says: its identifier key and its text
// arguments, joined by " | "; "none" when nothing is raised.
struct raised {
  std::string id;
  std::string arguments;
};
inline raised raise_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const fl::except::IMsgIDException& e) {
    const paralleltest::raised r = paralleltest::raised_of(e);
    raised out{r.key, ""};
    for (const std::string& a : r.arguments) out.arguments += (out.arguments.empty() ? "" : " | ") + a;
    return out;
  }
  return raised{"none", ""};
}

}  // namespace spmdtest
