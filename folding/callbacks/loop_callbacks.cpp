// Integer for loops: a loop over a colon range of integers becomes a
// counter loop that runs until its body breaks out.

#include "folding/callbacks/callback_support.h"

using namespace mps_fold;

namespace {

_constant* common_builtin(_common_context* common, mps_common e) { return mps_common_constant(common, e); }

// A new occurrence of the variable of `v` at `position`, labelled.
term_node* occurrence(_xf_engine_folder* engine, _ir_context* ir, const variable_node* v, unsigned long position) {
  return labelled(engine, ir, mps_new_variable_term(ir, position, const_cast<variable_node*>(v)));
}

// The application of a constant of the common context, labelled; takes the operands.
term_node* common_application(_xf_engine_folder* engine, _common_context* common, unsigned long position,
                              mps_common head, std::initializer_list<term_node*> operands) {
  term_node* app;
  try {
    app = mps_new_constant_application_constant(common, position, common_builtin(common, head), operands);
  } catch (...) {
    for (term_node* t : operands) mps_delete_term_recursively(common->ir, t);
    throw;
  }
  return labelled(engine, common->ir, app);
}

term_node* builtin_application(_xf_engine_folder* engine, _common_context_M_builtin* builtins,
                               unsigned long position, mps_builtin head, std::initializer_list<term_node*> operands) {
  term_node* app;
  try {
    app = mps_new_constant_application_M_builtin_constant(builtins, position, mps_builtin_constant(builtins, head),
                                                          operands);
  } catch (...) {
    for (term_node* t : operands) mps_delete_term_recursively(builtins->common->ir, t);
    throw;
  }
  return labelled(engine, builtins->common->ir, app);
}

// (; t1 ... tn), labelled; takes the terms.
term_node* sequence(_xf_engine_folder* engine, _common_context* common, std::initializer_list<term_node*> terms) {
  term_node* s;
  try {
    s = mps_make_semicolon(common, terms);
  } catch (...) {
    for (term_node* t : terms) mps_delete_term_recursively(common->ir, t);
    throw;
  }
  return labelled(engine, common->ir, s);
}

// An abstraction without formals over `body` (taken), labelled.
term_node* thunk(_xf_engine_folder* engine, _ir_context* ir, unsigned long position, term_node* body) {
  term_node* a;
  try {
    a = mps_new_abstraction(ir, position, 0, nullptr, body);
  } catch (...) {
    mps_delete_term_recursively(ir, body);
    throw;
  }
  return labelled(engine, ir, a);
}

bool is_dereference(_common_context* common, const term_node* t) {
  return mps_head_constant(t) == common_builtin(common, mps_common::at) && t->count == 2 &&
         mps_is_variable_term(t->operands[1]);
}

void substitute_reads(_common_context_M_builtin* builtins, term_node** slot, variable_node* loop_variable,
                      variable_node* counter) {
  term_node* t = *slot;
  if (t == nullptr) return;
  _common_context* common = builtins->common;
  if (is_dereference(common, t) && t->operands[1]->variable == loop_variable) {
    mps_replace_variable_in_variable_term(common->ir, t->operands[1], counter);
    term_node* parent = t->parent;
    t->parent = nullptr;
    term_node* wrapper;
    try {
      wrapper = mps_make_int_to_mxarray(builtins, t);
    } catch (...) {
      t->parent = parent;
      throw;
    }
    wrapper->parent = parent;
    *slot = wrapper;
    return;
  }
  if (mps_is_application(t)) {
    for (std::uint32_t i = 0; i < t->count; ++i) substitute_reads(builtins, &t->operands[i], loop_variable, counter);
  } else if (mps_is_abstraction(t)) {
    substitute_reads(builtins, &t->body, loop_variable, counter);
  }
}

}  // namespace

bool mps_variable_occurs_in_term(const variable_node* v, const term_node* t) {
  if (t == nullptr) return false;
  switch (mps_kind(t)) {
    case mps_constant_term: return false;
    case mps_variable_term: return t->variable == v;
    case mps_abstraction_term: return mps_variable_occurs_in_term(v, t->body);
    case mps_application_term:
      for (std::uint32_t i = 0; i < t->count; ++i) {
        if (mps_variable_occurs_in_term(v, t->operands[i])) return true;
      }
      return false;
  }
  return false;
}

bool mps_variable_always_dereferenced_in_term(_common_context* common, const variable_node* v, const term_node* t) {
  if (t == nullptr) return true;
  switch (mps_kind(t)) {
    case mps_constant_term: return true;
    case mps_variable_term: return t->variable != v;
    case mps_abstraction_term: return mps_variable_always_dereferenced_in_term(common, v, t->body);
    case mps_application_term:
      if (is_dereference(common, t)) return true;
      for (std::uint32_t i = 0; i < t->count; ++i) {
        if (!mps_variable_always_dereferenced_in_term(common, v, t->operands[i])) return false;
      }
      return true;
  }
  return true;
}

void mps_do_M_for_no_assign_substitution(_common_context_M_builtin* builtins, term_node** slot,
                                         variable_node* loop_variable, variable_node* counter) {
  substitute_reads(builtins, slot, loop_variable, counter);
}

term_node* mps_make_dereference_variable(_xf_engine_folder* engine, _common_context* common, const term_node* v) {
  const unsigned long position = mps_position(v);
  return common_application(engine, common, position, mps_common::at,
                            {occurrence(engine, common->ir, v->variable, position)});
}

void mps_make_for_loop_bottom(term_node** out, _xf_engine_folder* engine, _common_context* common,
                              term_node* counter, term_node* step, term_node* end, term_node* loop) {
  _ir_context* ir = common->ir;
  const unsigned long position = mps_position(loop);
  term_guard counter_hold(ir, counter), step_hold(ir, step), end_hold(ir, end);
  term_guard test(ir, common_application(engine, common, position, mps_common::loop_end_test,
                                         {mps_make_dereference_variable(engine, common, counter), end_hold.release()}));
  term_guard exit_variable(ir, occurrence(engine, ir, loop->variables[1], position));
  term_guard exit(ir, common_application(engine, common, position, mps_common::if_chain,
                                         {test.release(), exit_variable.release()}));
  term_node* increment =
      step != nullptr
          ? common_application(engine, common, position, mps_common::increment_by,
                               {counter_hold.release(), step_hold.release()})
          : common_application(engine, common, position, mps_common::increment, {counter_hold.release()});
  out[0] = exit.release();
  out[1] = increment;
}

void mps_make_assignment_to_loop_variable(term_node** out, _xf_engine_folder* engine,
                                          _common_context_M_builtin* builtins, term_node* loop_variable,
                                          term_node* counter, unsigned long position) {
  _common_context* common = builtins->common;
  _ir_context* ir = common->ir;
  term_guard target(ir, occurrence(engine, ir, loop_variable->variable, position));
  term_node* read = mps_make_dereference_variable(engine, common, counter);
  term_node* value = builtin_application(engine, builtins, position, mps_builtin::int_to_mxarray, {read});
  *out = builtin_application(engine, builtins, position, mps_builtin::assign, {target.release(), value});
}

term_node* mps_make_for_loop(term_node** slots, _xf_engine_folder* engine, _common_context* common, term_node* loop) {
  _ir_context* ir = common->ir;
  const unsigned long position = mps_position(loop);
  loop->body = slots[0];
  if (loop->body != nullptr) loop->body->parent = loop;
  slots[0] = nullptr;
  term_guard loop_hold(ir, loop);
  _constant* nop = common_builtin(common, mps_common::nop);
  term_guard none(ir, labelled(engine, ir, mps_new_constant_application_constant(common, position, nop, {})));
  term_guard first(ir, mps_new_canonicalized_constant_term(engine, ir, position, nop));
  term_guard second(ir, mps_new_canonicalized_constant_term(engine, ir, position, nop));
  slots[0] = none.release();
  slots[1] = first.release();
  slots[2] = second.release();
  slots[3] = loop_hold.release();
  return mps_new_canonicalized_constant_application(engine, common, position, "for", 4, slots);
}

_term_list* mps_for_colonobj(_fold_constant_function* context, term_node* loop_variable, term_node* counter,
                             term_node* step, term_node* end, term_node* loop) {
  _xf_engine_folder* engine = context->engine;
  _common_context* common = context->common;
  _common_context_M_builtin* builtins = context->builtins;
  _ir_context* ir = common->ir;
  term_guard variable_hold(ir, loop_variable), counter_hold(ir, counter), step_hold(ir, step), end_hold(ir, end),
      loop_hold(ir, loop);
  const unsigned long position = mps_position(loop_variable);
  variable_node* v = loop_variable->variable;

  // Before the loop the variable is empty, as after a loop that never runs.
  term_guard target(ir, occurrence(engine, ir, v, position));
  term_node* initial = builtin_application(engine, builtins, position, mps_builtin::empty_matrix, {});
  term_guard first(ir, thunk(engine, ir, position,
                             builtin_application(engine, builtins, position, mps_builtin::assign,
                                                 {target.release(), initial})));

  term_node* body = loop->body;
  loop->body = nullptr;
  if (body != nullptr) body->parent = nullptr;
  term_guard body_hold(ir, body);
  variable_node* continue_variable = loop->variables[0];
  if (mps_variable_occurs_in_term(continue_variable, body)) {
    // The body's continue goes to a wrapper of its own; the loop's first
    // formal becomes a fresh "cnt0".
    variable_node* fresh = mps_new_variable_with_annotation(ir, continue_variable->annotation,
                                                            mps_common_intern_name(common, "cnt0"));
    variable_node* formal = mps_copy_variable(ir, continue_variable);
    term_node* inner;
    try {
      inner = mps_new_abstraction(ir, mps_position(body), 1, &formal, body_hold.get());
    } catch (...) {
      mps_delete_variable(ir, formal);
      mps_delete_variable(ir, fresh);
      throw;
    }
    body_hold.release();
    body_hold.reset(inner);
    mps_rebind_variable(ir, loop, 0, fresh);
    body_hold.reset(common_application(engine, common, mps_position(inner), mps_common::with_exit,
                                       {labelled(engine, ir, body_hold.release())}));
  }

  term_node* tail[2];
  term_node* result;
  if (mps_variable_always_dereferenced_in_term(common, v, body_hold.get())) {
    // The body only reads the variable: it reads the counter instead, and
    // the variable is assigned once, after the loop.
    term_node* b = body_hold.release();
    try {
      mps_do_M_for_no_assign_substitution(builtins, &b, v, counter->variable);
      mps_xfe_transform(engine, &b);
    } catch (...) {
      mps_delete_term_recursively(ir, b);
      throw;
    }
    body_hold.reset(b);
    term_node* after;
    mps_make_assignment_to_loop_variable(&after, engine, builtins, loop_variable, counter, position);
    term_guard after_hold(ir, after);
    mps_make_for_loop_bottom(tail, engine, common, counter_hold.release(), step_hold.release(), end_hold.release(),
                             loop);
    term_node* slots[4] = {sequence(engine, common, {body_hold.release(), tail[0], tail[1]})};
    term_node* for_loop = mps_make_for_loop(slots, engine, common, loop_hold.release());
    result = sequence(engine, common, {for_loop, after_hold.release()});
  } else {
    term_node* assignment;
    mps_make_assignment_to_loop_variable(&assignment, engine, builtins, loop_variable, counter, position);
    term_guard assignment_hold(ir, assignment);
    mps_make_for_loop_bottom(tail, engine, common, counter_hold.release(), step_hold.release(), end_hold.release(),
                             loop);
    term_node* slots[4] = {sequence(engine, common, {assignment_hold.release(), body_hold.release(), tail[0], tail[1]})};
    result = mps_make_for_loop(slots, engine, common, loop_hold.release());
  }
  term_guard second(ir, thunk(engine, ir, position, result));
  _term_list* list = mps_new_term_list(ir, 2);
  list->terms[list->count++] = first.release();
  list->terms[list->count++] = second.release();
  return list;
}

_term_list* mps_for_colonobj_int_e(void* context, _term_list* a) {
  return mps_for_colonobj(context_of(context), argument(a, 0), argument(a, 1), nullptr, argument(a, 2),
                          argument(a, 3));
}

_term_list* mps_for_colonobj_int_int_e(void* context, _term_list* a) {
  return mps_for_colonobj(context_of(context), argument(a, 0), argument(a, 1), argument(a, 2), argument(a, 3),
                          argument(a, 4));
}
