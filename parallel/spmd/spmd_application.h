#pragma once

// Building blocks of the generated spmd code.
//
// The builders of the spmd lowering take every term they are given, also
// when they raise: what they were given is then deleted with what they had
// built, so a caller hands a term over and never cleans up after a builder.
// `SpmdApplication` keeps that promise for an application being built: it
// owns the application and what was appended to it until `Release`.

#include <ir/ir_term.h>

#include "m2ir/context.h"
#include "m2ir/protected_terms.h"
#include "m2ir/source_regions.h"

class SpmdApplication {
 public:
  // An application at `position` headed by a constant term of `head` (at
  // the same position), with room for `room` operands.
  SpmdApplication(_ir_context* ir, unsigned long position, _constant* head, unsigned long room)
      : ir_(ir), app_(nullptr) {
    term_node* head_term = mps_new_constant_term(ir, position, head);
    ProtectTerm owned(ir, head_term);
    app_ = mps_new_protected_application(ir, position, room, head_term);
    owned.take();
  }
  SpmdApplication(const SpmdApplication&) = delete;
  SpmdApplication& operator=(const SpmdApplication&) = delete;
  ~SpmdApplication() { mps_delete_term_recursively(ir_, app_); }

  // Appends `operand`, which the application takes (it is deleted when
  // appending fails).
  void Add(term_node* operand) {
    ProtectTerm owned(ir_, operand);
    mps_append_operand(ir_, app_, operand);
    owned.take();
  }
  // Hands the application to the caller.
  term_node* Release() {
    term_node* app = app_;
    app_ = nullptr;
    return app;
  }
  unsigned long Position() const { return mps_position(app_); }

 private:
  _ir_context* ir_;
  term_node* app_;
};

// An abstraction at `position` without variables over `body`, which it
// takes in every case.
inline term_node* spmd_lambda(_ir_context* ir, unsigned long position, term_node* body) {
  ProtectTerm owned(ir, body);
  term_node* abstraction = mps_new_abstraction(ir, position, 0, nullptr, body);
  owned.take();
  return abstraction;
}

// Appends to a list, which takes the term or variable reference in every
// case (it is released when appending fails).
inline void spmd_append(_ir_context* ir, _term_list* list, term_node* t) {
  ProtectTerm owned(ir, t);
  mps_grow_fill_term_list(ir, list, t);
  owned.take();
}
inline void spmd_append(_ir_context* ir, _variable_list* list, variable_node* v) {
  try {
    mps_grow_fill_variable_list(ir, list, v);
  } catch (...) {
    mps_delete_variable(ir, v);
    throw;
  }
}

// The function-body tag of the newer execution engine over `body`, which it
// takes in every case.
template <class T>
term_node* spmd_tagged_body(_M_to_IR_T<T>* ctx, term_node* body) {
  ProtectTerm owned(ctx->ir_context, body);
  term_node* tagged = mps_tag_function_body_for_tvo(ctx, body);
  owned.take();
  return tagged;
}

// Appends `function` and its `definition` to a pair of the context's
// function lists, which take both in every case and stay paired.
inline void spmd_register_function(_ir_context* ir, _variable_list* variables, _term_list* definitions,
                                   variable_node* function, term_node* definition) {
  ProtectTerm owned(ir, definition);
  spmd_append(ir, variables, function);
  try {
    mps_grow_fill_term_list(ir, definitions, definition);
  } catch (...) {
    mps_delete_variable(ir, variables->variables[--variables->count]);
    throw;
  }
  owned.take();
}
