#pragma once

// A full set of IR contexts over a memory context of its own, and small
// makers of terms, for the tests and the benchmarks of the IR library.

#include <exception>
#include <initializer_list>
#include <string>

#include <ir/ir_term.h>
#include <utility/ut_memory.h>

struct ir_world {
  _memory_context* memory = ut_new_memory_context();
  _type_context types{};
  _type_io_context type_io{};
  _ir_context ir{};
  _common_context common{};
  _common_context_M_builtin builtins{};

  std::exception_ptr set_up_error;  // what setting up raised, with a failure asked for

  // Sets up every context; with `fail_nth` the nth allocation of the set-up
  // fails, and what it raises is kept in `set_up_error`.
  explicit ir_world(bool utf16 = false, long fail_nth = 0) {
    ut_mem_fail_nth(memory, fail_nth);
    try {
      mps_initialize_type_context(&types, memory);
      mps_initialize_type_io_context(&type_io, &types);
      mps_initialize_ir_context(&ir, memory, &types);
      (utf16 ? umps_initialize_common_context : mps_initialize_common_context)(&common, &type_io, &types, &ir);
      mps_initialize_common_context_M_builtin(&builtins, &common);
    } catch (...) {
      if (fail_nth == 0) throw;
      set_up_error = std::current_exception();
    }
    ut_mem_fail_nth(memory, 0);
  }
  ir_world(const ir_world&) = delete;
  ir_world& operator=(const ir_world&) = delete;
  ~ir_world() {
    clear();
    ut_delete_memory_context(memory);
  }
  void clear() {
    mps_clear_common_context_M_builtin(&builtins);
    mps_clear_common_context(&common);
    mps_clear_ir_context(&ir);
    mps_clear_type_io_context(&type_io);
    mps_clear_type_context(&types);
  }

  std::string print(const term_node* t, unsigned options = 0) const {
    return mps_unparse_term_text(&type_io, t, options);
  }

  // Makers: they return new terms and variables the caller owns.
  term_node* i(std::int32_t value, unsigned long position = 0) { return mps_make_int_term(&common, position, value); }
  term_node* d(double value, unsigned long position = 0) {
    return mps_make_double_constant_term(&common, position, value);
  }
  term_node* s(const char* text, unsigned long position = 0) {
    return mps_make_constant_string_term(&common, position, text);
  }
  variable_node* variable(const char* name) {
    return mps_new_variable_with_annotation(&ir, mps_builtin_type(&builtins, mps_builtin::variable_type), name);
  }
  term_node* v(variable_node* x, unsigned long position = 0) { return mps_new_variable_term(&ir, position, x); }
  term_node* app(mps_builtin head, std::initializer_list<term_node*> operands, unsigned long position = 0) {
    return mps_new_constant_application_M_builtin_constant(&builtins, position, mps_builtin_constant(&builtins, head),
                                                           operands);
  }
  term_node* app(mps_common head, std::initializer_list<term_node*> operands, unsigned long position = 0) {
    return mps_new_constant_application_constant(&common, position, mps_common_constant(&common, head), operands);
  }
  void drop(term_node* t) { mps_delete_term_recursively(&ir, t); }
  void drop(variable_node* x) { mps_delete_variable(&ir, x); }
  void drop(_constant* c) { mps_delete_constant(&types, c); }
  template <class A, class B, class... More>
  void drop(A* a, B* b, More*... more) {
    drop(a);
    drop(b, more...);
  }
};

