#pragma once

// What the file, function and statement actions need of the parser object,
// and the helpers they share. The actions are templates over the parser type
// `Parser`, which provides:
//
//   PT_BUILDER_T<T> as a public base        node building, root node, open-
//                                           function depth, last ended function
//   template <class X> void record_error(const T* text)
//                                           records the pending error X
//   void set_error_position(std::uint64_t)  where the pending error is reported
//   std::size_t get_error_position()        the error-position rule: the current
//                                           token, or the stored position for
//                                           the errors whose recorders chose it
//                                           (m_no_dots, m_drange_args)
//   void set_script(bool)                   what is_a_script will answer
//   bool& class_context()                   true while a class body is read
//   bool check_lhs(_M_parse_tree_T<T>*)     optional: the assignment-target
//                                           check, true when it recorded an
//                                           error

#include <cstdint>

#include "diagnostics/message_ids.h"

#include "frontend/lexer/tokens.h"
#include "frontend/parser/actions/syntax_fixups.h"
#include "frontend/parser/automaton.h"
#include "frontend/parser/grammar/m_grammar.h"
#include "frontend/text/string_literals.h"
#include "frontend/tree/parse_tree.h"

namespace m_actions::detail {

// Records error X with `text` (null for the empty text) and tells the driver
// to end the parse.
template <class X, class Parser, class T>
m_automaton::Step fail(Parser& parser, const T* text) {
  parser.template record_error<X>(text != nullptr ? text : string_literals::EMPTY_STR<T>::value);
  parser.set_error_position(parser.get_error_position());
  return m_automaton::Step::stop;
}

// As fail, at a position of the action's own choosing.
template <class X, class Parser, class T>
m_automaton::Step fail_at(Parser& parser, const T* text, std::uint64_t position) {
  parser.set_error_position(position);
  return fail<X>(parser, text);
}

// Runs the parser's assignment-target check on the statement; true when it
// recorded an error. A parser without the check accepts every target.
template <class Parser, class T>
bool lhs_check_failed(Parser& parser, _M_parse_tree_T<T>* stmt) {
  if constexpr (requires { parser.check_lhs(stmt); }) {
    return parser.check_lhs(stmt);
  } else {
    return false;
  }
}

// Inside a class definition (a class name is set) a function definition is
// a method: its name becomes the method name word of the class state, which
// the methods list clears once the method is added. The method's own header
// is reduced before the functions nested in it, so the first name set wins
// until then. A dotted name (get.Prop) is kept as its dotted text. Parsers
// without class state skip this.
template <class Parser, class T>
void note_method_name(Parser& parser, const _M_parse_tree_T<T>& name) {
  if constexpr (requires { parser.class_state.method_name; parser.class_name_text(); }) {
    if (parser.class_name_text() == nullptr || parser.class_state.method_name != nullptr) return;
    _M_parse_tree_T<T> leaf;
    parser.class_state.method_name =
        collapse_dotted_name<T>(parser, name, &leaf) ? leaf.leaf.text : nullptr;
  }
}

// The leaf that stands where the grammar has nothing: `Space` and `Empt`.
template <class Parser>
auto empty_token(Parser& parser) {
  return parser.made_up_leaf(M_EMPTYTOKEN);
}

}  // namespace m_actions::detail
