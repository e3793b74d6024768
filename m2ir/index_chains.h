#pragma once

// Index chains: a value indexed by fields (s.f, s.(e)), braces (c{i}) and
// parentheses (x(i)) in any order and depth. Each level of a chain becomes
// an application of an indexing builtin whose operand 1 is the translation
// of the levels below it. While the arguments of a brace or parenthesis
// level are translated, an index record describes the level in the
// context's `index_context`, so that `end` and a lone `:` know the value
// and the argument they belong to. Values that a second translation of the
// same node would compute again are kept in statement temporaries.

#include <cstdint>

#include "m2ir/context.h"
#include "m2ir/term_support.h"

template <class T>
struct _end_index_T {
  _M_parse_tree_T<T>* indexed_node;  // child 0 of the level when it is a rule node
  term_node* indexed_object;         // the chain's base as a variable read, or null
  std::int32_t argument_position;    // from 1; 0 before the first argument
  std::int32_t argument_count;
  std::uint8_t size_used;  // a `:` or `end` needs the size, or a brace index of the same object occurs
  std::uint8_t end_used;
  std::uint8_t bind_arguments;  // each argument is kept in a temporary
  std::int32_t highest_temporary_count;
  _end_index_T* enclosing;
};

// Installs a record as `index_context` and puts the previous one back when
// it goes out of scope (restore_index_context), on every exit.
template <class T>
class mir_index_scope {
 public:
  mir_index_scope(_M_to_IR_T<T>* context, _end_index_T<T>* record);
  mir_index_scope(const mir_index_scope&) = delete;
  mir_index_scope& operator=(const mir_index_scope&) = delete;
  ~mir_index_scope();
  _end_index_T<T>* saved() const { return saved_; }

 private:
  _M_to_IR_T<T>* context_;
  _end_index_T<T>* saved_;
};

// The term of the chain `node` over `base` (taken): `levels` levels of it
// (all down to the base identifier when negative). `assign`: the chain is
// an assignment target. `out`, when given, is set to 1 when a level shows
// that the base must be a variable. `bind`: the arguments are kept in
// temporaries. `ends_resolved`: the caller has just resolved the targets of
// `end` in the outermost level's arguments (resolve_end_target), which
// leaves nothing for this level's own walk of them to enter.
template <class T>
term_node* convert_index_chain(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, term_node* base, bool assign,
                               std::uint8_t* out, int levels, bool bind, bool ends_resolved = false);

// Analyses the chain `node`: the innermost level's operator token, the
// outermost level's closing token, the base identifier and the usage kind
// the chain asks of it. Returns the number of index arguments along the
// chain. `flag`: the chain heads a dotted name resolved as a prefix.
template <class T>
int analyse_index_target(_M_parse_tree_T<T>** first, _M_parse_tree_T<T>** last, _M_parse_tree_T<T>** base,
                         int* kind, _M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, bool flag);

// What analyse_index_target finds, in one record.
template <class T>
struct mir_index_target {
  _M_parse_tree_T<T>* first = nullptr;  // the innermost level's operator token
  _M_parse_tree_T<T>* last = nullptr;   // the outermost level's closing token
  _M_parse_tree_T<T>* base = nullptr;   // the base identifier
  int kind = 3;                         // the usage kind asked of the base (3: either)
  int arguments = 0;                    // the index arguments along the chain
};
template <class T>
mir_index_target<T> mir_analyse_target(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, bool flag) {
  mir_index_target<T> target;
  target.arguments =
      analyse_index_target(&target.first, &target.last, &target.base, &target.kind, context, node, flag);
  return target;
}

// The term of one index argument: a range becomes the index range builtin.
template <class T>
term_node* convert_argument_list(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* argument);

// Keeps `value` (taken) in a new temporary of the statement and returns a
// read of the temporary.
template <class T>
term_node* bind_to_temporary(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, term_node* value);

// Puts `saved` back as `index_context`, passing on the highest temporary
// count of the record that was installed.
template <class T>
void restore_index_context(_M_to_IR_T<T>* context, _end_index_T<T>* saved);

// The object a record of a chain over `base` describes: the base when it
// is a variable term, the variable read through a function handle, or null.
template <class T>
inline term_node* mir_indexed_object(const _M_to_IR_T<T>* context, term_node* base) {
  if (mps_is_variable_term(base)) return base;
  // The tests of the host's mps_strip_warp_input and mps_is_application_of_at,
  // on the head constant read once: every level of a chain and every
  // variable-or-call term made asks this (inline for them).
  term_node* t = base;
  const _constant* head = mps_head_constant(t);
  if (head != nullptr && t->count == 2 && head == mir_builtin(context, mps_builtin::warp_input)) {
    t = mps_operand(t, 1);
    head = mps_head_constant(t);
  }
  // A named read of a variable holds the read itself as its operand 1.
  if (head != nullptr && t->count >= 2 &&
      (head == mir_builtin(context, mps_builtin::variable_value) ||
       head == mir_builtin(context, mps_builtin::input_variable_value))) {
    t = mps_operand(t, 1);
    head = mps_head_constant(t);
  }
  if (head != nullptr && t->count == 2 && mps_is_variable_term(mps_operand(t, 1)) &&
      (head == mir_common(context, mps_common::at) || head == mir_common(context, mps_common::at0))) {
    return mps_operand(t, 1);
  }
  return nullptr;
}
