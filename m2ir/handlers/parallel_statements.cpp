/*
 * Gathers the pieces of a parfor or an spmd statement and passes them to the lowering in one call.
 * Both handlers point the context's body lists at local ones, convert the body, put the context's
 * lists back, and then call the lowering while the local lists are still alive. The context's
 * spmd_depth links the two: the spmd handler raises it around its body, and both refuse to start
 * while it is non-zero.
 */
#include "m2ir/handlers/parallel_statements.h"

#include <fl/scope_guard.h>

#include "diagnostics/message_ids.h"
#include "frontend/text/string_literals.h"
#include "frontend/text/text_utils.h"
#include "m2ir/dispatcher.h"
#include "m2ir/handlers/loops.h"
#include "m2ir/handlers/statements.h"
#include "m2ir/parallel_lowerings.h"
#include "m2ir/protected_terms.h"
#include "m2ir/spmd_limitation_error.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The lists that collect what a parallel statement's body creates (its
// anonymous functions), installed in the context while the body is
// translated. The lists are deleted on every exit, with whatever they still
// hold; the context's own lists are put back by restore(), and at the
// latest on destruction.
template <class T>
class body_lists {
 public:
  // The context is given the addresses of this object's own members, so the object must stay in
  // place while installed; hence the deleted copies below.
  explicit body_lists(_M_to_IR_T<T>* context)
      : context_(context), saved_variables_(context->body_variables), saved_terms_(context->body_terms) {
    context->body_variables = &variables;
    context->body_terms = &terms;
  }
  body_lists(const body_lists&) = delete;
  body_lists& operator=(const body_lists&) = delete;
  // Runs after an error as well as on success. If restore() was already called, the second call
  // just writes the same two saved pointers again.
  ~body_lists() {
    restore();
    _ir_context* ir = context_->ir_context;
    mps_delete_term_list(ir, &terms);
    mps_delete_variable_list(ir, &variables);
  }
  void restore() noexcept {
    context_->body_variables = saved_variables_;
    context_->body_terms = saved_terms_;
  }
  // The terms now belong to the lowering: only the list's storage is left.
  void hand_over_terms() noexcept { terms.count = 0; }

  _variable_list variables{nullptr, 0, 0};
  _term_list terms{nullptr, 0, 0};

 private:
  _M_to_IR_T<T>* context_;
  _variable_list* saved_variables_;
  _term_list* saved_terms_;
};

}  // namespace

// In a Functions list the items are themselves the definitions; in any other list a definition
// sits inside a NonExprStmt. For items main, helper and a.b, starting at 1 skips main, the dot
// drops a.b, and the result is just helper. Names keep file order and repeats stay.
template <class T>
std::vector<std::basic_string<T>> mir_local_function_names(const _M_to_IR_T<T>* context) {
  std::vector<std::basic_string<T>> names;
  Tree<T>* root = context->parse_root;
  if (root == nullptr || !mir_is_rule(root, FileGoal) || mir_child_count(root) == 0) return names;
  Tree<T>* list = mir_child(root, 0);
  const bool functions = mir_is_rule(list, Functions);
  for (int i = 1; i < mir_child_count(list); ++i) {
    Tree<T>* item = mir_child(list, i);
    Tree<T>* definition = nullptr;
    if (functions) {
      if (mir_is_rule(item, OpenFcnDef)) definition = item;
    } else if (mir_is_rule(item, NonExprStmt) && mir_child_count(item) > 0 &&
               mir_is_rule(mir_child(item, 0), ClosedFcnDef)) {
      definition = mir_child(item, 0);
    }
    if (definition == nullptr || mir_child_count(definition) < 3) continue;
    const Tree<T>* name = mir_child(definition, 2);
    if (!mir_is_token(name, M_ID) || name->leaf.text == nullptr) continue;
    const T* text = name->leaf.text;
    if (m_parser::strchr(text, T('.')) != nullptr ||
        m_parser::strcmp(text, string_literals::DUMMY<T>::value) == 0) {
      continue;
    }
    names.emplace_back(text);
  }
  return names;
}

// The children are read from both ends: `end` is the last and the body comes just before it. With
// n == 9 the options are child 6, the body child 7 and the `end` child 8; with a smaller n no
// options are read.
template <class T>
term_node* convert_parfor_stmt(_M_to_IR_T<T>* context, Tree<T>* node) {
  if (context->spmd_depth != 0) {
    mir_spmd_limitation_error<lt::mir_spmd_parfor_nesting>(context, first_token_position_nonnull(node));
  }
  const int n = mir_child_count(node);
  Tree<T>* end_token = mir_child(node, n - 1);
  _ir_context* ir = context->ir_context;

  body_lists<T> lists(context);
  term_node* loop = translate_for_loop(context, mir_child(node, 2), mir_child(node, 4), mir_child(node, n - 2),
                                       end_token->leaf.position, true);
  // The guard also runs after a successful lowering, so the term returned must not contain any
  // part of this loop.
  fl::util::scope_guard release_loop([ir, loop] { mps_delete_term_recursively(ir, loop); });
  // Restored before the options are converted, so an anonymous function in an option goes to the
  // surrounding lists, not among those of the loop body.
  lists.restore();

  ProtectedTermVector options(ir);
  if (n >= 9) {
    Tree<T>* list = mir_child(node, 6);
    for (int i = 0; i < mir_child_count(list); ++i) {
      term_node* option = convert_node(context, mir_child(list, i));
      try {
        options.push_back(option);
      } catch (...) {
        mps_delete_term_recursively(ir, option);
        throw;
      }
    }
  }
  std::vector<std::basic_string<T>> names = mir_local_function_names(context);

  // The region ends one past the closing `end`; in a P-file, where
  // positions are lines, on the line of the `end`.
  _variable_list* variables = &lists.variables;
  _term_list* definitions = &lists.terms;
  term_node* result = mps_convert_parfor<T>(context, loop, options, first_token_position_nonnull(node),
                                            last_token_end(context, end_token), &variables, &definitions, names);
  // Reached only when the lowering returns. If it throws, the count is untouched and the
  // destructor of `lists` deletes the terms.
  lists.hand_over_terms();
  return result;
}

template <class T>
term_node* convert_spmd_stmt(_M_to_IR_T<T>* context, Tree<T>* node) {
  const unsigned long position = first_token_position_nonnull(node);
  if (context->spmd_depth != 0) mir_spmd_limitation_error_no_doc<lt::mir_spmd_nesting>(context, position);
  if (context->parfor_depth != 0) mir_spmd_limitation_error<lt::mir_parfor_spmd_nesting>(context, position);
  const int n = mir_child_count(node);
  Tree<T>* end_token = mir_child(node, n - 1);
  _ir_context* ir = context->ir_context;

  ProtectTermList args(ir, 0);
  body_lists<T> lists(context);
  Tree<T>* body_node = mir_child(node, 1);
  // Three children mean that there are no arguments and the body is child 1. Otherwise the
  // arguments are child 2 and the body is child 4.
  if (n != 3) {
    Tree<T>* list = mir_child(node, 2);
    for (int i = 0; i < mir_child_count(list); ++i) {
      term_node* argument = convert_node(context, mir_child(list, i));
      try {
        mps_grow_fill_term_list(ir, &args.list, argument);
      } catch (...) {
        mps_delete_term_recursively(ir, argument);
        throw;
      }
    }
    body_node = mir_child(node, 4);
  }

  // Raised after the arguments are converted, so the nesting checks see it just for the body. The
  // guard lowers it if the conversion throws; on the normal path it is lowered before the lowering
  // runs.
  ++context->spmd_depth;
  fl::util::scope_guard lower_depth([context] { --context->spmd_depth; });
  ProtectTerm body(ir, convert_stmts(context, body_node));
  lower_depth.invoke();
  lists.restore();

  _variable_list* variables = &lists.variables;
  _term_list* definitions = &lists.terms;
  term_node* result =
      mps_convert_spmd<T>(context, body, args, position, last_token_end(context, end_token), &variables, &definitions);
  lists.hand_over_terms();
  return result;
}

#define MFE_M2IR_PARALLEL_STATEMENTS(T)                                                               \
  template std::vector<std::basic_string<T>> mir_local_function_names<T>(const _M_to_IR_T<T>*);      \
  template term_node* convert_parfor_stmt<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                   \
  template term_node* convert_spmd_stmt<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);
MFE_M2IR_PARALLEL_STATEMENTS(char)
MFE_M2IR_PARALLEL_STATEMENTS(char16_t)
#undef MFE_M2IR_PARALLEL_STATEMENTS
