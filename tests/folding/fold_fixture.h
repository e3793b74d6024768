#pragma once

// An installed M folder over a set of IR contexts of its own, and makers of
// IR in the shapes the translation gives: literals, calls of M functions,
// concatenations, conditions and loops. Every test ends with nothing of the
// IR left alive and, once the folder and the contexts are cleared, no block
// of the memory context left.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "folding/callbacks/fold_callbacks.h"
#include "folding/folder/m_folder.h"
#include "tests/host/ir/ir_fixture.h"

struct fold_world : ir_world {
  _annotation_table* annotations = mps_new_source_strings_annotation_table(&ir);
  M_folder_struct folder{};
  std::vector<variable_node*> variables;

  explicit fold_world(int level = 0) { mps_xf_initialize_M_folder(&folder, &builtins, annotations, 42, level); }
  ~fold_world() { release(); }
  void release() {
    for (variable_node* x : variables) drop(x);
    variables.clear();
    mps_xf_clear_M_folder(&folder);
    if (annotations != nullptr) mps_delete_annotation_table(&ir, annotations);
    annotations = nullptr;
  }
  _fold_constant_function* context() { return folder.state->callback_context; }
  // A variable of the array type, released with the world.
  variable_node* var(const char* name) {
    variables.push_back(variable(mps_common_intern_name(&common, name)));
    return variables.back();
  }
  // The continue% and break% variables of a loop.
  struct loop_variables {
    variable_node* continue_variable;
    variable_node* break_variable;
  };
  loop_variables loop() {
    const _type* type = mps_common_type(&common, mps_common::function_variable_type);
    variables.push_back(mps_new_variable_with_annotation(&ir, type, mps_common_intern_name(&common, "continue%")));
    variables.push_back(mps_new_variable_with_annotation(&ir, type, mps_common_intern_name(&common, "break%")));
    return {variables[variables.size() - 2], variables.back()};
  }
  // (M-for x RANGE (lambda (continue% break%) BODY)).
  term_node* for_loop(variable_node* x, term_node* range, loop_variables l, term_node* body) {
    variable_node* formals[2] = {mps_copy_variable(&ir, l.continue_variable), mps_copy_variable(&ir, l.break_variable)};
    return app(mps_builtin::for_loop, {v(x), range, mps_new_abstraction(&ir, 0, 2, formals, body)});
  }
  // A call of a variable with no operands, as break and continue translate.
  term_node* call_of(variable_node* f) { return mps_new_application(&ir, 0, v(f), {}); }
  _xf_engine_folder* engine() { return &folder.state->engine->engine; }

  // The classes named on, as a selection array.
  std::vector<unsigned> classes(std::initializer_list<const char*> names) {
    std::vector<unsigned> selection(mps_folder_get_num_classes(), 0);
    for (const char* n : names) selection.at(static_cast<unsigned>(mps_folder_get_class_index(n))) = 1;
    return selection;
  }
  // Folds with the classes named and returns the printed result; the term is deleted.
  std::string fold(term_node* t, std::initializer_list<const char*> names) {
    auto selection = classes(names);
    t = mps_xf_fold_mf_term(&folder, t, "", nullptr, selection.data());
    std::string text = print(t);
    drop(t);
    return text;
  }
  std::string fold_all(term_node* t) { return fold(t, {"fold_mxarrays", "on_for_orvant_off_for_tvo"}); }

  // Literals as the translation makes them.
  term_node* int_literal(std::int32_t v, const char* text = nullptr) {
    return app(mps_builtin::int_to_mxarray, {annotated(mps_new_int_constant(&common, v), text, false)});
  }
  term_node* real_literal(double v, const char* text = nullptr) {
    return app(mps_builtin::real_literal, {annotated(mps_new_double_constant(&common, v), text, false)});
  }
  term_node* imaginary_literal(double v, const char* text = nullptr) {
    const double parts[2] = {0.0, v};
    _constant* c = mps_new_constant(&types, mps_common_type(&common, mps_common::complex_type), parts);
    return app(mps_builtin::complex_literal, {annotated(c, text, true)});
  }
  // A constant term of `c` (taken) with the text it was written with.
  term_node* annotated(_constant* c, const char* text, bool imaginary) {
    _constant_string_annotation* a = nullptr;
    if (text != nullptr) {
      a = mps_new_constant_annotation_from_string(memory, text);
      if (imaginary) {
        _constant_string_annotation* b = mps_combine_constant_string_annotation(memory, nullptr, a);
        ut_mem_free(memory, a);
        a = b;
      }
    }
    return mps_make_annotated_constant_reference_term(&common, annotations, 0, c, a);
  }
  // A call of the M function `name`.
  term_node* call(const char* name, std::initializer_list<term_node*> operands, bool statement = false) {
    const mps_string_value n{name, std::strlen(name)};
    _constant* p = mps_new_constant(&types, mps_builtin_type(&builtins, mps_builtin::procedure_type), &n);
    _constant* f = mps_new_constant(
        &types, mps_builtin_type(&builtins, statement ? mps_builtin::m_ans_function_type : mps_builtin::m_function_type),
        &p);
    drop(p);
    term_node* t = mps_new_constant_application_constant(&common, 0, f, operands);
    drop(f);
    return t;
  }
  term_node* seq(std::initializer_list<term_node*> terms) { return mps_make_semicolon(&common, terms); }
  term_node* thunk(term_node* body) { return mps_new_abstraction(&ir, 0, 0, nullptr, body); }
  term_node* truth(bool v) { return mps_make_bool_constant_term(&common, 0, v); }
  term_node* nop() { return app(mps_common::nop, {}); }
  term_node* read(variable_node* x) { return mps_make_dereference(&common, 0, x); }
  term_node* assign(variable_node* x, term_node* value) { return app(mps_builtin::assign, {v(x), value}); }
};

class FoldTest : public ::testing::Test {
 protected:
  void TearDown() override {
    w.release();
    const mps_live_counts live = mps_ir_live_counts(&w.ir);
    EXPECT_EQ(live.constants, 0) << "constant references left";
    EXPECT_EQ(live.variables, 0) << "variables left";
    EXPECT_EQ(live.terms, 0) << "terms left";
    w.clear();
    EXPECT_EQ(ut_mem_live_blocks(w.memory), 0) << "blocks left after clearing the contexts";
  }

  fold_world w;
};
