/*
 * Index chains are translated from the outermost level inwards: convert_index_chain builds the
 * application of one level and recurses into child 0 for the levels below, until the base is
 * reached. A brace or parenthesis level converts its arguments first, under its own index record,
 * and fills in operand 1 last; a field level converts the levels below it first. The records form
 * a linked list through `index_context`, and the statement's temporaries, also kept in the
 * context, let a node that is converted again read its kept value. analyse_index_target walks the
 * same tree without building terms, to tell what the base name has to be.
 */
#include "m2ir/index_chains.h"

#include <charconv>
#include <string>

#include <ir/ir_term.h>

#include "frontend/text/text_utils.h"

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"
#include "m2ir/dispatcher.h"
#include "m2ir/dotted_names.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/stack_room.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"
#include "m2ir/calls.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// Brace and parenthesis levels share one layout: the indexed value, the opening token, the
// argument list and the closing token, as children 0 to 3.
template <class T>
Tree<T>* arguments_of(Tree<T>* level) {
  return mir_child(level, 2);
}

// Whether an argument asks for the size of the value it indexes: a lone
// `:` or `end`, or an `end` that belongs to this level.
template <class T>
bool argument_uses_end(_M_to_IR_T<T>* context, Tree<T>* argument) {
  if (mir_is_token(argument, M_COLON) || mir_is_token(argument, M_END)) return true;
  return argument->is_interior() && resolve_end_target(context, argument, static_cast<const T*>(nullptr));
}

// True when the two objects are reads of one variable. Two absent objects
// are no object at all, so they are not the same.
bool same_object(const term_node* a, const term_node* b) {
  return a != nullptr && b != nullptr && mps_is_variable_term(a) && mps_is_variable_term(b) &&
         a->variable == b->variable;
}

// The temporary a node of the statement was kept in, read at the node's
// first position; null when the node was not kept. Out of line: most
// statements keep no temporaries.
template <class T>
[[gnu::noinline]] term_node* read_of_temporary(_M_to_IR_T<T>* context, const Tree<T>* node) {
  for (std::int32_t i = 0; i < context->temporaries_count; ++i) {
    // A kept value is found by the identity of its tree node, not by its text: two equal
    // expressions at different places are different nodes.
    if (context->temporaries[i].node == node) {
      return mps_make_dereference(context->common_context, first_token_position(node),
                                  context->temporaries[i].variable);
    }
  }
  return nullptr;
}

template <class T>
const T* intern_ascii(_M_to_IR_T<T>* context, const char* text) {
  if constexpr (std::is_same_v<T, char>) {
    return context->intern_name(text);
  } else {
    // The text is ASCII, so widening it character by character gives the same name in UTF-16.
    const std::u16string wide(text, text + std::char_traits<char>::length(text));
    return context->intern_name(wide.c_str());
  }
}

// The depth of the scope a temporary of the statement belongs to.
template <class T>
int temporary_depth(_M_to_IR_T<T>* context) {
  // Integer division puts two static levels into one depth, counted from level 3. With an inner
  // level offset of 0, loose levels up to 4 give 0, and level 5 gives (5 - 3) / 2 = 1; an offset
  // of 2 adds 1 more.
  const unsigned loose = mps_M_static_level_loose(context);
  return static_cast<int>(context->inner_level_offset / 2 + (loose >= 4 ? (loose - 3) / 2 : 0));
}

// The name of the statement's next temporary: "%T<n>%" with the depth of
// the scope and the count of anonymous functions where they are not 0.
template <class T>
const T* temporary_name(_M_to_IR_T<T>* context, int depth) {
  // With two temporaries already kept, depth 0 and no anonymous functions, the name is `%T2%`; at
  // depth 1 with three anonymous functions it is `%T2.1%3%`. The number is the current count, so
  // the name must be made before the count goes up.
  const int anonymous = context->anonymous_function_count;
  // Three numbers of at most 11 characters each, five marks and the end.
  char text[40];
  // The last byte is held back from to_chars, so the closing NUL has room.
  char* const end = text + sizeof text - 1;
  char* p = text;
  *p++ = '%';
  *p++ = 'T';
  p = std::to_chars(p, end, context->temporaries_count).ptr;
  if (depth != 0) {
    *p++ = '.';
    p = std::to_chars(p, end, depth).ptr;
  }
  *p++ = '%';
  if (anonymous != 0) {
    p = std::to_chars(p, end, anonymous).ptr;
    *p++ = '%';
  }
  *p = '\0';
  return intern_ascii(context, text);
}

// The levels below a level: the base itself when the level indexes the
// base identifier, the one case of every chain, without a call.
template <class T>
term_node* inner_levels(_M_to_IR_T<T>* context, Tree<T>* indexed, term_node* base, bool assign, std::uint8_t* out,
                        int levels, bool bind) {
  if (indexed->is_leaf()) return base;
  return convert_index_chain(context, indexed, base, assign, out, levels, bind);
}

template <class T>
[[noreturn, gnu::cold, gnu::noinline]] void report_cannot_index_function(_M_to_IR_T<T>* context,
                                                                         unsigned long position) {
  mxErrMsgId(lt::mir_cannot_index_function(mir_location_text(context, position)));
}

// A field level (`.name` or `.(expression)`) over the levels below it, the
// base taken.
template <class T>
term_node* convert_field_level(_M_to_IR_T<T>* context, Tree<T>* node, term_node* base, bool assign,
                                                 std::uint8_t* out, int levels, bool bind, unsigned long pos) {
  _ir_context* ir = context->ir_context;
  // A negative `levels` stays negative when 1 is taken off, so the recursion runs down to the
  // base; a positive one reaches 0 after that many levels and the base is returned there.
  term_node* inner = inner_levels(context, mir_child(node, 0), base, assign, out, levels - 1, bind);
  mir_term_owner app(ir, inner);
  term_node* field_reference =
      mir_new_headed_application(ir, pos, 2, mir_builtin(context, assign ? mps_builtin::ldot : mps_builtin::rdot));
  mir_append(ir, field_reference, app.release());
  // The owner now holds the whole application, with the inner levels as its operand 1, while the
  // field name is added.
  app.reset(field_reference);
  if (node->node.kind == Dot) {
    _constant* field_text = context->name_texts.text_of(context->to_narrow(mir_child(node, 2)->leaf.text));
    mir_append(ir, app.get(), mps_new_constant_term(ir, pos, field_text));
  } else {
    // In `s.(e)(i)` the record of `(i)` is still installed when the field level below it is
    // translated. The expression `e` stands outside those parentheses, so an `end` in it must not
    // find that record; the enclosing one is installed for the conversion.
    _end_index_T<T>* current = context->index_context;
    context->index_context = current != nullptr ? current->enclosing : nullptr;
    term_node* field = nullptr;
    try {
      field = convert_node(context, mir_child(node, 3));
    } catch (...) {
      // convert_node may raise, and `current` has to be back in place before the error leaves this
      // level.
      context->index_context = current;
      throw;
    }
    context->index_context = current;
    mir_append(ir, app.get(), field);
  }
  return app.release();
}

}  // namespace

template <class T>
mir_index_scope<T>::mir_index_scope(_M_to_IR_T<T>* context, _end_index_T<T>* record)
    : context_(context), saved_(context->index_context) {
  // The initialisers have already saved the previous record; from here on, code that reads
  // `index_context` sees the new one. The record is not copied, so it has to outlive the scope.
  context->index_context = record;
}

template <class T>
mir_index_scope<T>::~mir_index_scope() {
  restore_index_context(context_, saved_);
}

template <class T>
void restore_index_context(_M_to_IR_T<T>* context, _end_index_T<T>* saved) {
  _end_index_T<T>* installed = context->index_context;
  // The larger count wins: an installed record with 3 over a saved one with 1 leaves 3 in the
  // saved one. When either record is null there is nothing to pass on.
  if (saved != nullptr && installed != nullptr && installed->highest_temporary_count > saved->highest_temporary_count) {
    saved->highest_temporary_count = installed->highest_temporary_count;
  }
  context->index_context = saved;
}

template <class T>
term_node* convert_index_chain(_M_to_IR_T<T>* context, Tree<T>* node, term_node* base, bool assign,
                               std::uint8_t* out, int levels, bool bind, bool ends_resolved) {
  // Nothing is taken over yet at this point, so the base goes straight back to the caller.
  if (levels == 0 || (levels < 0 && node->is_leaf())) return base;
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_base(ir, base);
  // The recursion goes one call deeper with each level, and arguments may hold chains of their
  // own, so the stack is checked on the way in.
  mir_check_stack_room(context, node);
  // Reached when a positive `levels` asks for more levels than the chain has.
  if (node->is_leaf()) return owned_base.release();
  // A level over a token starts at the token.
  const Tree<T>* first_child = node->has_children() ? mir_child(node, 0) : nullptr;
  const unsigned long pos = first_child != nullptr && first_child->is_leaf() ? first_child->leaf.position
                                                                             : first_token_position(node);
  const std::uint32_t kind = node->node.kind;

  if (kind == Dot || kind == DotParen) {
    return convert_field_level(context, node, owned_base.release(), assign, out, levels, bind, pos);
  }
  // Any other node is no index level; the base stands for it unchanged.
  if (kind != CellIndex && kind != Subsref) return owned_base.release();

  // This may point into the base term. The base stays with its owner until the arguments are
  // converted, so the record can refer to it meanwhile.
  term_node* indexed_object = mir_indexed_object(context, base);
  _constant* head;
  if (kind == CellIndex) {
    // Braces over a constant, or over a variable annotated with the function variable type, raise
    // an error here. Parentheses over the same base pass.
    if (mps_is_constant_term(base) ||
        (mps_is_variable_term(base) && base->variable->annotation ==
                                           mps_common_type(context->common_context, mps_common::function_variable_type))) {
      report_cannot_index_function(context, pos);
    }
    head = mir_builtin(context, assign ? mps_builtin::lbrace : mps_builtin::rbrace);
    // In `x(x{1})` the brace level finds the record of the outer `x` installed. Both describe the
    // same variable, so the outer level is marked as needing the size.
    _end_index_T<T>* current = context->index_context;
    if (current != nullptr && same_object(current->indexed_object, indexed_object)) current->size_used = 1;
  } else {
    head = mir_builtin(context, assign ? mps_builtin::lparen : mps_builtin::rparen);
  }

  Tree<T>* arguments = arguments_of(node);
  const int count = mir_child_count(arguments);
  // The walk enters the names whose arguments use `end` (or raises for
  // one it cannot settle); its answer is not needed here.
  if (!ends_resolved) {
    for (int i = 0; i < count; ++i) {
      if (argument_uses_end(context, mir_child(arguments, i))) break;
    }
  }
  // One operand more than the arguments: `x(2,3)` gets room for 3. Operand 1 is appended as null
  // to keep its place, because the arguments are translated before the levels below; it is filled
  // at the end.
  mir_term_owner app(ir, mir_new_headed_application(ir, pos, static_cast<unsigned long>(count) + 1, head));
  mir_append(ir, app.get(), nullptr);

  Tree<T>* indexed = mir_child(node, 0);
  // Value initialisation clears the fields not set below, among them `size_used` and
  // `highest_temporary_count`, which are read later.
  _end_index_T<T> record{};
  record.indexed_node = indexed->is_interior() ? indexed : nullptr;
  record.indexed_object = indexed_object;
  record.argument_count = count;
  record.bind_arguments = bind ? 1 : 0;
  record.enclosing = context->index_context;
  // On an assignment target the count is lifted to the highest one the enclosing record knows.
  // With 4 there and 2 here, the next temporary takes slot 4 and has 4 in its name, leaving the
  // slots below it alone.
  if (record.enclosing != nullptr && assign &&
      record.enclosing->highest_temporary_count > context->temporaries_count) {
    context->temporaries_count = record.enclosing->highest_temporary_count;
  }
  mir_index_scope<T> scope(context, &record);
  for (int i = 0; i < count; ++i) {
    // Set before the argument is converted, since an `end` inside it asks the record which
    // argument it stands in.
    record.argument_position = i + 1;
    Tree<T>* argument = mir_child(arguments, i);
    // An argument kept by an earlier translation is read back instead of being converted, and so
    // computed, a second time. The search is skipped while the statement has no temporaries.
    term_node* operand = context->temporaries_count != 0 ? read_of_temporary(context, argument) : nullptr;
    if (operand == nullptr) {
      // A token argument is no range: it is converted as it stands.
      operand = argument->is_leaf() ? convert_node(context, argument) : convert_argument_list(context, argument);
      // Token arguments are bound too when the record asks for it. Inside a parfor an operand that
      // is an application of the warp input builtin is left in place.
      if (record.bind_arguments != 0 &&
          (context->parfor_depth == 0 || !mps_is_application_of_warp_input(context->builtin_context, operand))) {
        operand = bind_to_temporary(context, argument, operand);
      }
    }
    mir_append(ir, app.get(), operand);
  }
  // Tested after the arguments, because converting them is what may set `size_used`. Only the
  // level directly over the base reports, and it never writes 0, so the caller must clear `out`
  // beforehand.
  if (out != nullptr && indexed->is_leaf() && (record.size_used != 0 || kind == CellIndex)) *out = 1;
  term_node* inner = inner_levels(context, indexed, owned_base.release(), assign, out, levels - 1, bind);
  mps_put_operand(app.get(), 1, inner);
  return app.release();
}

template <class T>
int analyse_index_target(Tree<T>** first, Tree<T>** last, Tree<T>** base, int* kind, _M_to_IR_T<T>* context,
                         Tree<T>* node, bool flag) {
  // A bare token has no levels: only `base` is set, and the other outputs keep what the caller put
  // there.
  if (node->is_leaf()) {
    *base = node;
    return 0;
  }
  mir_check_stack_room(context, node);
  // The levels nest in their first children, so one walk down meets them
  // all, without recursion: each level states the usage kind it asks of the
  // base (the innermost one's stands), and a level that asks for a variable
  // by itself (braces, or a lone `:`) settles a base still left as either.
  int arguments = 0;
  // Example: in `x(1).y{2}` the braces ask for a variable, the field for a dotted name and `(1)`
  // for either. The innermost answer, either, would stand alone, but the braces have set this
  // flag, so the kind becomes variable. The argument count is 2.
  bool variable_level = false;
  Tree<T>* innermost = nullptr;
  for (Tree<T>* n = node;; n = mir_child(n, 0)) {
    if (n->is_leaf()) {
      *base = n;
      break;
    }
    const std::uint32_t level_kind = n->node.kind;
    Tree<T>* closing;
    // A plain field adds no argument, while the expression of `.(e)` counts as one.
    if (level_kind == Dot || level_kind == DotParen) {
      *kind = flag ? mir_usage_prefix : mir_usage_dotted;
      if (level_kind == Dot) {
        closing = mir_child(n, 2);
      } else {
        closing = mir_child(n, 4);
        ++arguments;
      }
    } else if (level_kind == CellIndex || level_kind == Subsref) {
      Tree<T>* level_arguments = arguments_of(n);
      const int count = mir_child_count(level_arguments);
      int own = mir_usage_variable;
      if (level_kind == Subsref) {
        own = mir_usage_either;
        for (int i = 0; i < count; ++i) {
          // One lone `:` is enough to ask for a variable, as a call takes no such argument; with
          // `flag` the question stays open.
          if (mir_is_token(mir_child(level_arguments, i), M_COLON)) {
            own = flag ? mir_usage_either : mir_usage_variable;
            break;
          }
        }
      }
      *kind = own;
      variable_level = variable_level || own == mir_usage_variable;
      Tree<T>* indexed = mir_child(n, 0);
      // A parenthesis level directly below another index level, as in `x(1)(2)` or `x(1){2}`, is
      // an error. With a field between them, as in `x(1).y(2)`, it is accepted.
      if (mir_is_rule(indexed, Subsref)) {
        mxErrMsgId(lt::mir_paren_index_must_be_last(mir_location_text(context, first_token_position_nonnull(indexed))));
      }
      closing = mir_child(n, 3);
      arguments += count;
    } else {
      break;
    }
    // Only the outermost level, where the walk starts, gives the closing token.
    if (n == node) *last = closing;
    innermost = n;
  }
  if (innermost != nullptr) {
    // The operator token is written only into a null `first`, so a caller that wants it must pass
    // null.
    if (*first == nullptr) *first = mir_child(innermost, 1);
    if (variable_level && *kind == mir_usage_either && !flag) *kind = mir_usage_variable;
  }
  return arguments;
}

template <class T>
term_node* convert_argument_list(_M_to_IR_T<T>* context, Tree<T>* argument) {
  // Parentheses around a range are peeled off, so `x((1:3))` becomes an index range just like
  // `x(1:3)`.
  if (mir_is_rule(argument, ParenExpr)) return convert_argument_list(context, mir_child(argument, 1));
  const bool range3 = mir_is_rule(argument, Colon3);
  if (!range3 && !mir_is_rule(argument, Colon)) return convert_node(context, argument);
  _ir_context* ir = context->ir_context;
  const unsigned long pos = mir_child(argument, 1)->leaf.position;
  _constant* range = mir_builtin(context, mps_builtin::colon_object);
  // The operands follow the source: `1:2:9` gives 1, 2 and 9, and `1:9` gives 1 and 9.
  mir_term_owner app(ir, mir_new_headed_application(ir, pos, range3 ? 3 : 2, range));
  ++context->expression_level;
  mir_append(ir, app.get(), convert_node(context, mir_child(argument, 0)));
  mir_append(ir, app.get(), convert_node(context, mir_child(argument, 2)));
  if (range3) mir_append(ir, app.get(), convert_node(context, mir_child(argument, 4)));
  --context->expression_level;
  // A two-part range is placed at its first operand; a three-part one stays at its first colon.
  if (!range3) mps_set_position(app.get(), mps_position(mps_operand(app.get(), 1)));
  return bind_application_outputs(context, app.release(), range);
}

template <class T>
term_node* bind_to_temporary(_M_to_IR_T<T>* context, Tree<T>* node, term_node* value) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_value(ir, value);
  context->temporaries_used = true;
  const int depth = temporary_depth(context);
  const T* name = temporary_name(context, depth);
  const unsigned long pos = mir_statement_position(context);
  // declare_variable expects an identifier token, so one is made up on the stack. It may go away
  // afterwards, because the variable is found through the interned name.
  Tree<T> token{};
  token.set_tag(kPtLeaf);
  token.leaf.text = name;
  token.leaf.position = pos;
  token.leaf.length = m_parser::strlen(name);
  token.leaf.code = M_ID;
  _symbol_entry_T<T>* entry =
      declare_variable(context, &token, static_cast<unsigned>(depth), context->implicit_variables);
  variable_node* variable = entry->variable;
  // The array grows by a single slot, and the new one is cleared before use.
  if (context->temporaries_count >= context->temporaries_capacity) {
    context->temporaries = mir_reallocate_array(context->memory_context, context->temporaries,
                                                static_cast<std::size_t>(context->temporaries_count) + 1);
    context->temporaries_capacity = context->temporaries_count + 1;
    context->temporaries[context->temporaries_count] = {nullptr, nullptr, nullptr};
  }
  mir_term_owner assignment(ir, mir_new_headed_application(ir, pos, 2, mir_builtin(context, mps_builtin::assign)));
  mir_append(ir, assignment.get(), mps_new_variable_term(ir, pos, variable));
  mir_append(ir, assignment.get(), owned_value.release());
  // The assignment is stored with the node and not placed in the code here. The node is the key
  // that read_of_temporary looks for when the same argument is translated again.
  context->temporaries[context->temporaries_count] = {node, variable, assignment.release()};
  ++context->temporaries_count;
  return mps_make_dereference(context->common_context, pos, variable);
}

// The header only declares these templates, so both character widths have to be instantiated here.
#define MFE_M2IR_INDEX_CHAINS(T)                                                                                    \
  template class mir_index_scope<T>;                                                                                \
  template term_node* convert_index_chain<T>(_M_to_IR_T<T>*, Tree<T>*, term_node*, bool, std::uint8_t*, int, bool, \
                                              bool);                                                                \
  template int analyse_index_target<T>(Tree<T>**, Tree<T>**, Tree<T>**, int*, _M_to_IR_T<T>*, Tree<T>*, bool);      \
  template term_node* convert_argument_list<T>(_M_to_IR_T<T>*, Tree<T>*);                                           \
  template term_node* bind_to_temporary<T>(_M_to_IR_T<T>*, Tree<T>*, term_node*);                                   \
  template void restore_index_context<T>(_M_to_IR_T<T>*, _end_index_T<T>*);
MFE_M2IR_INDEX_CHAINS(char)
MFE_M2IR_INDEX_CHAINS(char16_t)
#undef MFE_M2IR_INDEX_CHAINS
