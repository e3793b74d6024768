/*
 * Translates array literals by walking from a literal to its body, from the body to its rows and
 * from each row to its elements. Control passes back through convert_node at each level, so the
 * handlers share their state through the frame in context->array_context. The frame supplies the
 * row and column builtins, the position for empty arrays and the flags. The single-row flag is the
 * body's message to the row handler: the body must set it before converting a row that has to
 * yield a value even when empty.
 */
#include "m2ir/handlers/arrays.h"

#include <ir/ir_term.h>

#include "m2ir/calls.h"
#include "m2ir/dispatcher.h"
#include "m2ir/term_support.h"
#include "m2ir/value_builders.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// Puts the saved array frame back on every exit.
template <class T>
struct frame_restorer {
  // The frame put in place by convert_cell_array is a local of that call, so a pointer left behind
  // after a raise would dangle.
  _M_to_IR_T<T>* context;
  _cat_fns* saved;
  ~frame_restorer() { context->array_context = saved; }
};

// An application of `head` over the converted children of `node`, each one
// level up; null results are left out.
template <class T>
term_node* join_children(_M_to_IR_T<T>* context, Tree<T>* node, _constant* head, int* joined) {
  // The application is sized for every child, but `joined` counts only those appended: three rows
  // with an empty middle one give 2. The owner deletes the partly filled application if converting
  // a child raises.
  _ir_context* ir = context->ir_context;
  const int count = mir_child_count(node);
  mir_term_owner app(ir, mir_new_headed_application(ir, first_token_position(node), static_cast<unsigned long>(count),
                                                    head));
  ++context->expression_level;
  *joined = 0;
  for (int i = 0; i < count; ++i) {
    term_node* element = convert_node(context, mir_child(node, i));
    if (element == nullptr) continue;
    mir_append(ir, app.get(), element);
    ++*joined;
  }
  --context->expression_level;
  return app.release();
}

}  // namespace

template <class T>
term_node* convert_matrix(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_matrix_body(context, mir_child(node, 1), mir_child(node, 0)->leaf.position);
}

template <class T>
term_node* convert_cell_array(_M_to_IR_T<T>* context, Tree<T>* node) {
  // Asked once, before the body is converted: the conversion may take the pending targets, and a
  // second query could then disagree and leave expression_level unbalanced.
  const bool pending = mir_outputs_pending(context);
  _cat_fns frame{mir_cat_cell, mir_builtin(context, mps_builtin::cellhorzcat),
                 mir_builtin(context, mps_builtin::cellvertcat), mir_child(node, 0)->leaf.position};
  // Reads the enclosing frame before the next line overwrites it, so a cell array nested in
  // another array hands the outer frame back unchanged.
  frame_restorer<T> restore{context, context->array_context};
  context->array_context = &frame;
  if (pending) ++context->expression_level;
  term_node* result = convert_node(context, mir_child(node, 1));
  if (!pending) return result;
  --context->expression_level;
  return wrap_identity(context, result, node);
}

template <class T>
term_node* convert_array_body(_M_to_IR_T<T>* context, Tree<T>* node) {
  // A single row is returned without the column builtin: {1,2} becomes cellhorzcat(1,2), while
  // {1;2} becomes cellvertcat over two cellhorzcat calls.
  _cat_fns* frame = context->array_context;
  const int rows = mir_child_count(node);
  if (rows == 0) {
    // A body without rows is the empty array of its frame.
    frame->flags |= mir_cat_single_row;
    const bool cell = (frame->flags & mir_cat_cell) != 0;
    return mps_new_constant_application_M_builtin_constant(
        context->builtin_context, frame->position,
        mir_builtin(context, cell ? mps_builtin::empty_cell : mps_builtin::empty_matrix), 0, nullptr);
  }
  if (rows == 1) {
    // Must come before the conversion, since convert_row reads the flag to choose between an empty
    // array and null.
    frame->flags |= mir_cat_single_row;
    return convert_node(context, mir_child(node, 0));
  }
  int joined = 0;
  term_node* app = join_children(context, node, frame->column, &joined);
  // Every row was empty and gave null. The childless column call is discarded and the first row
  // converted again, now with the flag set, so that it returns the frame's empty array instead of
  // null.
  if (joined == 0) {
    mps_delete_term_recursively(context->ir_context, app);
    frame->flags |= mir_cat_single_row;
    return convert_node(context, mir_child(node, 0));
  }
  return bind_application_outputs(context, app, frame->column);
}

template <class T>
term_node* convert_row(_M_to_IR_T<T>* context, Tree<T>* node) {
  _cat_fns* frame = context->array_context;
  if (mir_child_count(node) == 0) {
    // With several rows an empty one contributes nothing, and join_children skips the null.
    if ((frame->flags & mir_cat_single_row) == 0) return nullptr;
    const bool cell = (frame->flags & mir_cat_cell) != 0;
    return mps_new_constant_application_M_builtin_constant(
        context->builtin_context, frame->position,
        mir_builtin(context, cell ? mps_builtin::empty_cell : mps_builtin::empty_matrix), 0, nullptr);
  }
  int joined = 0;
  term_node* app = join_children(context, node, frame->row, &joined);
  return bind_application_outputs(context, app, frame->row);
}

#define MFE_M2IR_ARRAYS(T)                                                  \
  template term_node* convert_matrix<T>(_M_to_IR_T<T>*, Tree<T>*);          \
  template term_node* convert_cell_array<T>(_M_to_IR_T<T>*, Tree<T>*);      \
  template term_node* convert_array_body<T>(_M_to_IR_T<T>*, Tree<T>*);      \
  template term_node* convert_row<T>(_M_to_IR_T<T>*, Tree<T>*);
MFE_M2IR_ARRAYS(char)
MFE_M2IR_ARRAYS(char16_t)
#undef MFE_M2IR_ARRAYS
