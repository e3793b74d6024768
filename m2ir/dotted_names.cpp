/*
 * Answers two questions about names while a parse tree is translated: which class or package
 * member a dotted chain spells, and whether an `end` inside an argument belongs to an index
 * further out. Both consult the symbol table first and then the host's callbacks, and both may
 * write what they learn into the table, so the order in which nodes are visited affects later
 * lookups. The `end` walk descends by recursion, and at a name followed by arguments it decides
 * whether the name is a variable, which keeps the `end`, or a function, which passes it outward.
 */
#include "m2ir/dotted_names.h"

#include <algorithm>
#include <string>

#include <boost/container/small_vector.hpp>
#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/messages.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/stack_room.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

template <class T>
_symbol_entry_T<T>* push_local(_M_to_IR_T<T>* context, const T* name, std::uint32_t flags) {
  return mps_push_new_local(context, name, static_cast<int>(flags), mps_M_static_level_loose(context),
                            context->local_variables, nullptr);
}

// The callback is called without a null test because the driver installs a default when the host
// gives none. `is_function` has no such default, hence the test in is_path_function.
template <class T>
bool is_workspace_variable(_M_to_IR_T<T>* context, const T* name) {
  return context->is_variable(context->is_variable_data, name);
}

template <class T>
bool is_path_function(_M_to_IR_T<T>* context, const T* name) {
  return context->is_function != nullptr &&
         context->is_function(context->is_function_data, context->is_function_data2, name);
}

// The constant handed back through `procedure` is not needed here. The flag matters: outside
// script files enclosing_is_function reads it to recognize the name later.
template <class T>
void new_function_entry(_M_to_IR_T<T>* context, const T* name) {
  _constant* procedure = nullptr;
  mps_new_function_entry(&procedure, context, name)->flags |= mir_symbol_function;
}

// Whether the enclosing name E is known as a function (then an `end` inside
// an index of an undecided name belongs to that name, a variable).
template <class T>
bool enclosing_is_function(_M_to_IR_T<T>* context, const T* enclosing) {
  if (enclosing == nullptr) return false;
  if (const _symbol_entry_T<T>* entry = mir_symbol_entry(context, enclosing)) {
    // In a script file the entry's flags are not consulted; the host is asked instead.
    if (context->is_script_file) return is_path_function(context, enclosing);
    return (entry->flags & mir_symbol_function) != 0;
  }
  // With no entry, a workspace variable hides a path function of the same name.
  return !is_workspace_variable(context, enclosing) && is_path_function(context, enclosing);
}

// The call stands left of `||` so that later arguments are still walked once an `end` is found:
// the walk can add symbol entries for the names it decides.
template <class T>
bool any_argument_has_end(_M_to_IR_T<T>* context, Tree<T>* arguments, const T* name) {
  bool found = false;
  const int count = mir_child_count(arguments);
  for (int i = 0; i < count; ++i) found = resolve_end_target(context, mir_child(arguments, i), name) || found;
  return found;
}

// Decides whose `end` stands in `name(arguments)`. For A(g(end)) with g a path function the result
// is true and the `end` is A's; with g a variable it is false and the `end` is g's own.
template <class T>
bool subsref_end_target(_M_to_IR_T<T>* context, Tree<T>* node, const T* enclosing) {
  Tree<T>* head = mir_child(node, 0);
  if (!mir_is_token(head, M_ID)) return false;
  const T* name = head->leaf.text;
  Tree<T>* arguments = mir_child(node, 2);
  if (const _symbol_entry_T<T>* entry = mir_symbol_entry(context, name)) {
    // A known variable owns any `end` in its arguments, so they are not walked.
    if (entry->variable != nullptr) return false;
    return any_argument_has_end(context, arguments, name);
  }
  // Without an `end` in the arguments nothing forces a decision, and the name gets no entry here.
  if (!any_argument_has_end(context, arguments, name)) return false;
  if (is_workspace_variable(context, name)) {
    // The table is asked again because walking the arguments may have entered this same name, as
    // in f(f(end)); a second entry must not be pushed over that one.
    if (mir_symbol_entry(context, name) == nullptr) push_local(context, name, mir_symbol_variable);
    return false;
  }
  if (is_path_function(context, name)) {
    if (mir_symbol_entry(context, name) == nullptr) new_function_entry(context, name);
    return true;
  }
  // Neither the workspace nor the path knows the name. If the enclosing name is a function it
  // cannot own the `end`, so this name must be a variable.
  if (enclosing_is_function(context, enclosing)) {
    if (mir_symbol_entry(context, name) == nullptr) push_local(context, name, mir_symbol_variable);
    if (mir_symbol_entry(context, enclosing) == nullptr) new_function_entry(context, enclosing);
    return false;
  }
  const std::string narrow = mir_narrow_argument(name);
  // Nothing settles the owner. No value is returned after this call, so it must not come back.
  mxErrMsgId(lt::mir_ambiguity_with_end(mir_location_text(context, head->leaf.position), narrow, narrow));
}

// The class or package member that the dotted name of `head` and the `run`
// field names below `run_top` spells, tried whole (unless `skip_first`) and
// then with names dropped from its end, each dropped name counted in
// `*remaining`; null when no leading part names one. Out of line: most code
// names no classes.
template <class T>
[[gnu::noinline]] const T* find_class_of_dotted_name(_M_to_IR_T<T>* context, const Tree<T>* head, Tree<T>* run_top,
                                                     int run, bool skip_first, _symbol_entry_T<T>* head_entry,
                                                     int* remaining) {
  std::basic_string<T> text(head->leaf.text, head->leaf.length);
  // The run's field names, innermost first: each Dot met on the way down
  // from the run's top puts its field in front of those below it.
  std::basic_string<T> fields;
  // For a.b.c, `run` is 2 and `run_top` holds c: `fields` becomes ".c", then ".b.c".
  for (Tree<T>* d = run_top; run > 0; --run, d = mir_child(d, 0)) {
    Tree<T>* field = mir_child(d, 2);
    std::basic_string<T> part(1, T('.'));
    part.append(field->leaf.text, field->leaf.length);
    fields.insert(0, part);
  }
  text += fields;
  for (;;) {
    // The skip lasts for one round; shorter names are looked up as usual.
    if (!skip_first) {
      const T* const* imports = context->import_names;
      if (const T* found = context->find_class(context->import_names_count, imports, text.c_str(), 0)) {
        mps_new_procedure_constant(context, found);
        if (head_entry != nullptr) head_entry->flags |= mir_symbol_prefix;
        return found;
      }
    }
    skip_first = false;
    // For pkg.sub.fn(x), `*remaining` starts at 1 for the call. A match on the whole name leaves
    // 1, on pkg.sub gives 2, on pkg gives 3. It grows once per dot dropped, so a failed search has
    // counted them all.
    const std::size_t dot = text.rfind(T('.'));
    if (dot == std::basic_string<T>::npos) return nullptr;
    text.resize(dot);
    ++*remaining;
  }
}

}  // namespace

// resolve_end_target reads the operands of these kinds as children 0 and 2, so a kind added here
// must have that layout. The three-part range, Colon3, is handled apart.
bool mir_is_binary_kind(std::uint32_t kind) {
  switch (kind) {
    case Add: case Sub: case Mul: case DotMul: case Div: case DotDiv: case RDiv: case DotRDiv:
    case Power: case DotPower: case Lt: case Le: case Gt: case Ge: case Eq: case Ne:
    case And: case Or: case AndAnd: case OrOr: case Colon:
      return true;
    default:
      return false;
  }
}

// Walks down the first children to the base, counting nodes, then searches with the run of Dots
// directly above the base. A base that is a variable, or that may be loaded, ends the attempt
// before any class lookup.
template <class T>
const T* resolve_function_name_constant(int* remaining, _M_to_IR_T<T>* context, Tree<T>* node) {
  int skip = 0;
  int run = 0;
  Tree<T>* run_top = nullptr;    // the outermost Dot of the innermost run
  Tree<T>* above_run = nullptr;  // the nearest node above the run that is no Dot
  Tree<T>* n = node;
  while (n->is_interior() && n->has_children()) {
    if (n->node.kind == Dot) {
      if (run++ == 0) run_top = n;
    } else {
      // A node that is no Dot breaks the run, so it and the Dots above it can't be part of the
      // name. In a.b(1).c the Dot of c and the index give `skip` 2, and the name searched is a.b.
      skip += run + 1;
      run = 0;
      run_top = nullptr;
      above_run = n;
    }
    n = mir_child(n, 0);
  }
  if (!n->is_leaf()) {
    *remaining = -1;
    return nullptr;
  }
  // An identifier's text is its interned name already.
  const T* head_name = n->leaf.code == M_ID ? n->leaf.text
                                             : context->intern_name(std::basic_string<T>(n->leaf.text, n->leaf.length).c_str());
  _symbol_entry_T<T>* head_entry = mir_symbol_entry(context, head_name);
  if (head_entry != nullptr && (head_entry->flags & (mir_symbol_variable | mir_symbol_may_be_loaded)) != 0) {
    *remaining = -1;
    return nullptr;
  }
  if (is_workspace_variable(context, head_name)) {
    // Recording the variable lets later lookups find it in the table.
    if (head_entry == nullptr) head_entry = push_local(context, head_name, 0);
    head_entry->flags |= mir_symbol_variable;
    *remaining = -1;
    return nullptr;
  }
  *remaining = skip;
  // Inside a parfor or spmd body the search runs even for a script file.
  const bool suppressed = context->is_script_file && context->file_name != nullptr && context->parfor_depth == 0 &&
                          context->spmd_depth == 0;
  // This also guards find_class_of_dotted_name, which calls `find_class` without a null test. The
  // count added equals what a failed search would add.
  if (suppressed || context->find_class == nullptr) {
    // No class can be found: the search would strip every dot of the name.
    *remaining += run + static_cast<int>(std::count(n->leaf.text, n->leaf.text + n->leaf.length, T('.')));
    return nullptr;
  }
  // In a.b{1} the name a.b, being brace-indexed, is not tried whole; the search starts at a.
  const bool skip_first = above_run != nullptr && above_run->node.kind == CellIndex;
  return find_class_of_dotted_name(context, n, run_top, run, skip_first, head_entry, remaining);
}

// A constant already held by the entry is used before the variable check, so such an entry raises
// no error here.
template <class T>
term_node* make_function_name_constant(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry, unsigned long position) {
  if (entry->constant != nullptr) return new_procedure_constant_term(context, entry->constant, position);
  if ((entry->flags & mir_symbol_function) == 0 && entry->variable != nullptr && entry->typed &&
      !context->is_script_file) {
    mxErrMsgId(lt::mir_error_variable_used_as_command(mir_location_text(context, position),
                                                      mir_narrow_argument(entry->name)));
  }
  const T* name = entry->variable != nullptr ? mir_interned_name(context, entry->variable->name) : entry->name;
  return new_procedure_constant_term(context, mps_new_procedure_constant(context, name), position);
}

// Recursion follows the nesting of the expression, so the stack is checked at each interior node;
// leaves return before that.
template <class T>
bool resolve_end_target(_M_to_IR_T<T>* context, Tree<T>* node, const T* enclosing) {
  if (node->is_leaf()) return node->leaf.code == M_END;
  mir_check_stack_room(context, node);
  const std::uint32_t kind = node->node.kind;
  if (mir_is_binary_kind(kind)) {
    // Left-deep operator chains (a + b + c ...) are walked without
    // recursion: the left operands first, innermost first, then each right
    // operand on the way back up.
    boost::container::small_vector<Tree<T>*, 16> chain;
    Tree<T>* n = node;
    while (n->is_interior() && mir_is_binary_kind(n->node.kind)) {
      chain.push_back(n);
      n = mir_child(n, 0);
    }
    bool found = resolve_end_target(context, n, enclosing);
    for (std::size_t i = chain.size(); i > 0; --i) {
      // The operand is walked even when `found` is already true, since its names may need
      // deciding. For a + b + c the order is a, b, c.
      found = resolve_end_target(context, mir_child(chain[i - 1], 2), enclosing) || found;
    }
    return found;
  }
  switch (kind) {
    case UnaryPlus: case UnaryMinus: case Not: case PlusExponent: case MinusExponent: case NotExponent:
    case ParenExpr:
      return resolve_end_target(context, mir_child(node, 1), enclosing);
    case Transpose: case DotTranspose:
      return resolve_end_target(context, mir_child(node, 0), enclosing);
    case DotParen:
      return resolve_end_target(context, mir_child(node, 3), enclosing);
    case Colon3:
      for (int i : {0, 2, 4}) {
        if (resolve_end_target(context, mir_child(node, i), enclosing)) return true;
      }
      return false;
    case Matrix:
    case CellArray: {
      bool found = false;
      Tree<T>* body = mir_child(node, 1);
      // The body's children are rows and a row's children are elements; all are walked, for the
      // same reason as operands.
      for (int r = 0; r < mir_child_count(body); ++r) {
        Tree<T>* row = mir_child(body, r);
        for (int e = 0; e < mir_child_count(row); ++e) {
          found = resolve_end_target(context, mir_child(row, e), enclosing) || found;
        }
      }
      return found;
    }
    case Subsref:
      return subsref_end_target(context, node, enclosing);
    // Children of a kind not listed are not walked, so an `end` below it is not reported to the
    // outer index.
    default:
      return false;
  }
}

// The templates are defined in this source file, so other sources can link just to the character
// types instantiated here.
#define MFE_M2IR_DOTTED_NAMES(T)                                                                             \
  template const T* resolve_function_name_constant<T>(int*, _M_to_IR_T<T>*, Tree<T>*);                     \
  template term_node* make_function_name_constant<T>(_M_to_IR_T<T>*, _symbol_entry_T<T>*, unsigned long); \
  template bool resolve_end_target<T>(_M_to_IR_T<T>*, Tree<T>*, const T*);
MFE_M2IR_DOTTED_NAMES(char)
MFE_M2IR_DOTTED_NAMES(char16_t)
#undef MFE_M2IR_DOTTED_NAMES
