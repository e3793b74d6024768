// MPARSER_T::parse: runs the automaton over the lexer's tokens, builds the
// tree through the rule actions, and turns a lookahead without an action
// into the one pending error.

#include <array>
#include <string>

#include "frontend/parser/actions/grammar_actions.h"
#include "frontend/parser/actions/parser_fixups.h"
#include "frontend/parser/automaton.h"
#include "frontend/parser/parser.h"
#include "frontend/text/text_utils.h"
#include "frontend/tree/pt_dump.h"

namespace lt = ORVANT::legacy_two_part;
using m_automaton::Step;

namespace {

// The parser's tables, unpacked and folded while compiling: a parse starts
// on them with no work of its own. The rules whose action yields the first
// right-hand-side value unchanged and touches nothing else (unit rules such
// as Expr -> Variable, separators, the statement forms that only pass a
// statement on: the grammar's @keep rules) are about half of all reductions
// of real code; the driver skips their action call.
// (A function of this file: the address of the header's inline function is
// no constant expression under every set of compiler options.)
constexpr bool keeps_first(int rule) { return m_grammar::keeps_first_value(rule); }
constinit const m_automaton::DenseTables kParserTables = m_automaton::make_dense_tables<keeps_first>();

// Whether a token is too long for the tree. A leaf holds a length of at
// most kPtMaxLeafLength; the tokenizer hands a longer token out in pieces of
// that length, so a token that long may be the first piece of a longer one
// and is refused as well. The lexer's own error tokens are never shifted
// into a leaf: they keep their message.
template <class T>
bool is_oversized_token(const M_token_T<T>& token) {
  if (token.length < kPtMaxLeafLength) [[likely]] return false;
  return token.code < M_BAD_NUMBER || token.code > M_DEEP_COM;
}

// Every token code fits a leaf's 7-bit code field.
static_assert(M_ENUMERATION < 1 << 7);

}  // namespace

template <class T>
struct ParserAutomatonHost {
  using Value = _M_parse_tree_T<T>;
  MPARSER_T<T>& p;

  std::uint16_t* state_stack() { return p.state_stack; }
  Value* value_stack() { return p.value_stack; }
  unsigned function_depth() { return p.open_function_depth; }

  static Value leaf(const T* text, std::uint64_t position, std::uint64_t length, std::uint16_t code) {
    Value v;
    v.set_tag(kPtLeaf);
    v.leaf.text = text;
    v.leaf.position = static_cast<std::uint32_t>(position);
    v.leaf.length = length;
    v.leaf.code = code;
    return v;
  }
  Value bottom_value() { return leaf(nullptr, 0, 0, M_EMPTYTOKEN); }
  // A token too long for a leaf reaches the automaton as a character that
  // no state has an action for, so the parse stops at it before any leaf
  // could cut its length; record_syntax_error reports it as too big.
  int next_token() {
    p.lexer.next_token(&p.current_token);
    if (is_oversized_token(p.current_token)) [[unlikely]] return M_BAD_CHAR;
    return p.current_token.code;
  }
  Value shift_value() {
    const M_token_T<T>& t = p.current_token;
    return leaf(t.text, t.offset, t.length, t.code);
  }
  std::string token_trace_text() {
    if (!p.current_token.text) return std::string();
    const m_parser::to_cstring<T> narrow(p.current_token.text);
    return narrow.get() ? std::string(narrow.get()) : std::string();
  }

  // One set of tables for both widths, unpacked with the rules above.
  static const m_automaton::DenseTables& tables() { return kParserTables; }

  // Every rule's action is one of the grammar actions; a rule they do not
  // handle keeps the first value. A plain parse has them build their value
  // in rhs[0]; a traced one gives them a separate value, so that comparing
  // the two shows an action that reads rhs[0] after writing its value. The
  // automaton gives only rules of the grammar.
  Step reduce_in_place(int rule, Value* rhs, int n) { return m_actions::run_rule_in_place(p, rule, rhs, n); }
  Step reduce(int rule, Value* rhs, int n, Value& result) {
    Step step = Step::next;
    if (!m_actions::run_grammar_action(p, rule, rhs, n, result, step)) return Step::next;
    return step;
  }
};

template <class T>
bool MPARSER_T<T>::rule_keeps_first_value(int rule) {
  return m_grammar::keeps_first_value(rule);
}

template <class T>
_M_parse_tree_T<T>* MPARSER_T<T>::parse(ParserGoal goal) {
  ParserAutomatonHost<T> host{*this};
  this->lexer.initial_lstate(goal);
  this->last_ended_function = nullptr;
  this->open_function_depth = 0;
  // Class state belongs to the text being parsed: a class file that failed
  // leaves no class body open for the next one.
  class_context_ = false;
  class_name = nullptr;
  class_state.clear();
  this->clear_error_code();
  // The tokenizer counts offsets in 32 bits: a longer text cannot be read
  // whole, and a tree of its first part must not pass for the whole. (This
  // also keeps every offset within a leaf's 32-bit position.)
  static_assert(INT32_MAX <= kPtMaxPosition);
  if (buffer_length > static_cast<std::size_t>(INT32_MAX)) {
    this->template record_error<lt::m_complicated_parse>(nullptr);
    this->error_pos = 0;
    return nullptr;
  }
  const int first = m_automaton::goal_token(goal);
  // The goal's own token is shifted as a leaf like any other: give it a
  // place in this text rather than the last token of an earlier one.
  if (first >= 0) current_token = M_token_T<T>{nullptr, 0, 0, static_cast<unsigned short>(first)};
  m_automaton::StopPoint stop;
  const m_automaton::Outcome outcome = m_automaton::run(host, first, &stop);
  switch (outcome) {
    case m_automaton::Outcome::accepted:
      if (pt_dump_switch) ptDump<T>(&this->root_node, 0, 1);
      return &this->root_node;
    case m_automaton::Outcome::stack_full:
      this->template record_error<lt::m_complicated_parse>(nullptr);
      // Report it at the token that overflowed, never at a place left over
      // from an earlier text.
      this->error_pos = current_token.offset;
      return nullptr;
    case m_automaton::Outcome::stopped:
      return nullptr;
    case m_automaton::Outcome::syntax_error:
      value_top = stop.top;
      record_syntax_error(stop.top);
      return nullptr;
  }
  return nullptr;
}

template <class T>
void MPARSER_T<T>::record_syntax_error(int /*top*/) {
  this->error_text = string_literals::EMPTY_STR<T>::value;
  if (is_oversized_token(current_token)) {
    this->template record_error<lt::m_complicated_parse>(nullptr);
    this->error_pos = current_token.offset;
    return;
  }
  const int code = current_token.code;
  if (code == M_EOI) {
    if (this->open_function_depth > 0 && this->last_ended_function) {
      this->template record_error<lt::m_mixed_closed_and_open_function_defs>(this->last_ended_function);
    } else {
      missing_end();
    }
  } else if (code == M_FUNCTION_TOKEN) {
    if (this->open_function_depth > 0) {
      this->template record_error<lt::m_function_def>(nullptr);
    } else {
      this->template record_error<lt::m_illegal_function_definition>(nullptr);
    }
  } else if (code > M_START_RESERVED && code < M_MAX_RESERVED) {
    const T* text = current_token.text ? current_token.text : string_literals::DOUBTS<T>::value;
    this->template record_error<lt::m_illegal_reserved_keyword_usage>(text);
  } else {
    switch (code) {
      case M_LSB: case M_RSB: case M_LRB: case M_RRB: case M_LCB: case M_RCB:
      case M_MTOK_SEMERR: case M_MTOK_NEGERR:
        this->template record_error<lt::m_improper_grouping>(nullptr);
        break;
      case M_EQ:
        this->template record_error<lt::m_invalid_lhs_of_assignment>(nullptr);
        break;
      case M_COMMA: case M_SEMI: case M_EOL:
        if (this->lexer.are_parens_unbal()) {
          this->template record_error<lt::m_unbalanced_parens>(nullptr);
        } else {
          this->template record_error<lt::m_unexpected_sep>(nullptr);
        }
        break;
      case M_ID: case M_NUMBER: case M_STRING:
        this->template record_error<lt::m_missing_operator>(nullptr);
        break;
      case M_BAD_STRING:
        this->template record_error<lt::m_unterminated_string>(nullptr);
        break;
      case M_INCOMPLETE_COMMENT:
        this->template record_error<lt::m_unterminated_block_comment>(nullptr);
        break;
      case M_BAD_CHAR:
        this->template record_error<lt::m_illegal_character>(nullptr);
        break;
      case M_PAREN_DEPTH:
        this->template record_error<lt::m_parenthesis_depth>(nullptr);
        break;
      case M_MTOK_EOLERR:
        this->template record_error<lt::m_unbalanced_parens>(nullptr);
        break;
      case M_DEEP_NEST:
        this->template record_error<lt::m_deep_nest_fcns>(nullptr);
        break;
      case M_DEEP_STMT:
        this->template record_error<lt::m_deep_statements>(nullptr);
        break;
      case M_DEEP_COM:
        this->template record_error<lt::m_deep_block_comments>(nullptr);
        break;
      default:
        this->template record_error<lt::m_missing_variable_or_function>(nullptr);
        break;
    }
  }
  this->error_pos = get_error_position();
}

// At the end of the input: the innermost block left open, searched from the
// top of the value stack down, becomes the current token so that the error
// is reported at its opening keyword.
template <class T>
void MPARSER_T<T>::missing_end() {
  // The fix-up names the innermost open block and makes its keyword the
  // current token (frontend/parser/actions/parser_fixups.h).
  m_actions::missing_end(*this, current_token, &value_stack[value_top], &value_stack[0]);
}

#define MFE_PARSER_PARSE_FOR(T)                              \
  template _M_parse_tree_T<T>* MPARSER_T<T>::parse(ParserGoal); \
  template void MPARSER_T<T>::record_syntax_error(int);        \
  template void MPARSER_T<T>::missing_end();                    \
  template bool MPARSER_T<T>::rule_keeps_first_value(int);
MFE_PARSER_PARSE_FOR(char)
MFE_PARSER_PARSE_FOR(char16_t)
#undef MFE_PARSER_PARSE_FOR
