#include "m2ir/handlers/loops.h"

#include <fl/scope_guard.h>

#include "m2ir/dispatcher.h"
#include "m2ir/handlers/conditions.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/index_chains.h"
#include "m2ir/name_resolution.h"
#include "m2ir/symbol_table.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The loop variables for the time one loop is translated: the context
// points at them as the innermost loop's, so `break` and `continue` find
// them without a symbol entry. On every exit the enclosing loop's come
// back and the variables are released (the reference the body abstraction
// would have taken too, when none took it).
template <class T>
class loop_scope {
 public:
  explicit loop_scope(_M_to_IR_T<T>* context) : context_(context), enclosing_(context->loop_variables) {
    try {
      make_break_continue_variables(context, vars_);
    } catch (...) {
      close();
      throw;
    }
    context->loop_variables = vars_;
  }
  loop_scope(const loop_scope&) = delete;
  loop_scope& operator=(const loop_scope&) = delete;
  ~loop_scope() { close(); }

  // The body abstraction at `position` over `body` (taken), which binds the two variables.
  term_node* bind(term_node* body, unsigned long position) {
    term_node* abstraction = mir_abstraction_over(context_->ir_context, position, mir_loop_variable_count, vars_, body);
    bound_ = true;
    return abstraction;
  }
  void close() noexcept {
    if (context_ == nullptr) return;
    context_->loop_variables = enclosing_;
    release_loop_variables(context_, vars_);
    if (!bound_) release_loop_variables(context_, vars_);
    context_ = nullptr;
  }

 private:
  _M_to_IR_T<T>* context_;
  variable_node* const* enclosing_;
  variable_node* vars_[mir_loop_variable_count] = {nullptr, nullptr};
  bool bound_ = false;
};

}  // namespace

template <class T>
void make_break_continue_variables(_M_to_IR_T<T>* context, variable_node** vars) {
  _ir_context* ir = context->ir_context;
  const _type* type = mps_common_type(context->common_context, mps_common::function_variable_type);
  const T* names[mir_loop_variable_count] = {context->continue_name, context->break_name};
  for (int i = 0; i < mir_loop_variable_count; ++i) {
    vars[i] = mps_copy_variable(ir, mps_new_variable_with_annotation(ir, type, mir_narrow_name(context, names[i])));
  }
}

template <class T>
void release_loop_variables(_M_to_IR_T<T>* context, variable_node** vars) {
  if (vars == nullptr) return;
  for (int i = 0; i < mir_loop_variable_count; ++i) mps_delete_variable(context->ir_context, vars[i]);
}

template <class T>
term_node* translate_for_loop(_M_to_IR_T<T>* context, Tree<T>* variable, Tree<T>* range, Tree<T>* body,
                              unsigned long end, bool parfor) {
  _ir_context* ir = context->ir_context;
  term_node* app = mir_builtin_application(context, mps_builtin::for_loop, variable->leaf.position, 3);
  fl::util::scope_guard release([ir, app] { mps_delete_term_recursively(ir, app); });
  loop_scope<T> loop(context);

  mir_append_owned(ir, app, resolve_assigned_variable(context, variable));
  ++context->expression_level;
  mir_append_owned(ir, app, mir_wrap_statement_temporaries(context, convert_argument_list(context, range)));
  context->expression_level = 0;

  if (parfor) ++context->parfor_depth;
  fl::util::scope_guard lower_depth([context, parfor] {
    if (parfor) --context->parfor_depth;
  });
  term_node* b = convert_node(context, body);
  lower_depth.invoke();
  mir_append_owned(ir, app, loop.bind(b, end));
  loop.close();
  release.cancel();
  return app;
}

template <class T>
term_node* convert_for_stmt(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* c = node->node.children;
  return translate_for_loop(context, &c[1], &c[3], &c[4], last_token_end(context, &c[5]), false);
}

template <class T>
term_node* convert_for_stmt_2(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* c = node->node.children;
  return translate_for_loop(context, &c[2], &c[4], &c[6], last_token_end(context, &c[7]), false);
}

template <class T>
term_node* convert_while_stmt(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* c = node->node.children;
  _ir_context* ir = context->ir_context;
  term_node* app = mir_builtin_application(context, mps_builtin::while_loop, c[0].leaf.position, 2);
  fl::util::scope_guard release([ir, app] { mps_delete_term_recursively(ir, app); });
  // The loop's names are in scope in its condition too.
  loop_scope<T> loop(context);

  ++context->expression_level;
  term_node* condition = translate_condition_block(context, &c[1]);
  context->expression_level = 0;
  mir_append_owned(ir, app, mir_lambda(ir, mps_position(condition), condition));
  term_node* b = convert_node(context, &c[2]);
  mir_append_owned(ir, app, loop.bind(b, last_token_end(context, &c[3])));
  loop.close();
  release.cancel();
  return app;
}

#define MFE_M2IR_LOOPS(T)                                                                             \
  template void make_break_continue_variables<T>(_M_to_IR_T<T>*, variable_node**);                    \
  template void release_loop_variables<T>(_M_to_IR_T<T>*, variable_node**);                           \
  template term_node* translate_for_loop<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*, _M_parse_tree_T<T>*, \
                                            _M_parse_tree_T<T>*, unsigned long, bool);                \
  template term_node* convert_for_stmt<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                       \
  template term_node* convert_for_stmt_2<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                     \
  template term_node* convert_while_stmt<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);
MFE_M2IR_LOOPS(char)
MFE_M2IR_LOOPS(char16_t)
#undef MFE_M2IR_LOOPS
