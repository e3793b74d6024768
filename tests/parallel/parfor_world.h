#pragma once

// A translation context set up as the statement translation leaves it when
// it meets a parfor loop inside a function: the scope lists, the function
// list, a "return%" entry, the file's lists of generated definitions, and
// the leak checks of the translation world. Loops are written as IR.

#include <fl/except.h>
#include <gtest/gtest.h>
#include <ir/ir_term.h>

#include <string>
#include <vector>

#include "m2ir/symbol_table.h"
#include "tests/m2ir/translation_world.h"
#include "tests/parallel/ir_reader.h"

namespace paralleltest {

template <class T>
struct parfor_world : m2irtest::translation_world<T> {
  using m2irtest::translation_world<T>::context;
  _variable_list implicit{}, locals{}, generated_variables{}, body_variables{}, support_variables{};
  _term_list generated_definitions{}, body_definitions{}, support_definitions{};
  _called_M_function_entries_T<T> functions{0, 0, nullptr};
  std::basic_string<T> file = mfetest::widen<T>("demo.m");
  std::vector<std::basic_string<T>> local_functions;

  parfor_world() {
    _ir_context* ir = this->ir();
    for (_variable_list* l : {&implicit, &locals, &generated_variables, &body_variables, &support_variables}) {
      mps_initialize_variable_list(ir, l, 0);
    }
    for (_term_list* l : {&generated_definitions, &body_definitions, &support_definitions}) {
      mps_initialize_term_list(ir, l, 0);
    }
    context->implicit_variables = &implicit;
    context->local_variables = &locals;
    context->generated_function_variables = &generated_variables;
    context->generated_function_definitions = &generated_definitions;
    context->body_variables = &body_variables;
    context->body_terms = &body_definitions;
    context->support_function_variables = &support_variables;
    context->support_function_definitions = &support_definitions;
    context->function_list = &functions;
    // Positions read as lines: the location text shows the position itself.
    context->file_name = file.c_str();
    context->is_pcode_file = true;
    mps_push_new_local(context, context->return_name, mir_symbol_variable, 0, &locals, nullptr);
  }
  ~parfor_world() {
    _ir_context* ir = this->ir();
    release_function_entries(context, &functions);
    release_scope_variables(context, &implicit);
    release_scope_variables(context, &locals);
    for (_variable_list* l : {&generated_variables, &body_variables, &support_variables}) {
      mps_delete_variable_list(ir, l);
    }
    for (_term_list* l : {&generated_definitions, &body_definitions, &support_definitions}) {
      mps_delete_term_list(ir, l);
    }
    context->implicit_variables = context->local_variables = nullptr;
    context->generated_function_variables = context->body_variables = context->support_function_variables = nullptr;
    context->generated_function_definitions = context->body_terms = context->support_function_definitions = nullptr;
    context->function_list = nullptr;
    context->file_name = nullptr;
  }

  variable_node* return_variable() { return mir_symbol_entry(context, context->return_name)->variable; }
};

// A parfor loop over i whose body is `body`, at position 1.
inline std::string parfor_loop(const std::string& body) {
  return "(M-for:1 i (@ n) (lambda (continue% break%) " + body + "))";
}

// The message-ID key of an error ("mir_error_parfor_break") and its text arguments.
struct raised {
  std::string key;
  std::vector<std::string> arguments;
};
inline raised raised_of(const fl::except::IMsgIDException& e) {
  raised r{e.GetBaseMsgIDObj().key(), {}};
  for (const auto& a : e.GetBaseMsgIDObj().arguments()) {
    if (const auto* s = boost::get<std::string>(&a)) r.arguments.push_back(*s);
  }
  return r;
}

}  // namespace paralleltest
