// MPARSER_T::parse: runs the automaton over the lexer's tokens, builds the
// tree through the rule actions, and turns a lookahead without an action
// into the one pending error.

#include <string>

#include "frontend/actions/grammar_actions.h"
#include "frontend/actions/parser_fixups.h"
#include "frontend/automaton.h"
#include "frontend/parser.h"
#include "frontend/parser_rules.h"
#include "frontend/pt_dump.h"
#include "frontend/text_utils.h"

namespace lt = ORVANT::legacy_two_part;
using m_automaton::Step;

template <class T>
struct ParserAutomatonHost {
  using Value = _M_parse_tree_T<T>;
  MPARSER_T<T>& p;

  std::uint16_t* state_stack() { return p.state_stack; }
  Value* value_stack() { return p.value_stack; }
  unsigned function_depth() { return p.open_function_depth; }

  static Value leaf(const T* text, std::uint64_t position, std::uint64_t length, std::uint16_t code) {
    Value v;
    v.tag = kPtLeaf;
    v.leaf.text = text;
    v.leaf.position = position;
    v.leaf.length = length;
    v.leaf.code = code;
    return v;
  }
  Value bottom_value() { return leaf(nullptr, 0, 0, M_EMPTYTOKEN); }
  int next_token() {
    p.lexer.next_token(&p.current_token);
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

  // The rightmost leaf of a value, or null.
  static const Value* last_leaf(const Value& v) { return pt_last_leaf<T>(&v); }

  // Records X at `position` (an error whose recorder keeps its own place).
  template <class X>
  Step fail_at(std::uint64_t position) {
    p.template record_error<X>(nullptr);
    p.error_pos = position;
    p.error_pos = p.get_error_position();
    return Step::stop;
  }

  Step reduce(int rule, Value* rhs, int n, Value& result) {
    Step step = Step::next;
    if (m_actions::run_grammar_action(p, rule, rhs, n, result, step)) return step;
    switch (rule) {
      case 12:  // a statement after the closed functions of a file
        if (always) {
          p.template record_error<lt::m_statement_not_in_a_function>(p.last_ended_function);
          p.error_pos = p.get_error_position();
          return Step::stop;
        }
        break;
      case 15:
        ++p.open_function_depth;
        break;
      case 22: case 23: case 24: case 25:
        p.class_context_ = false;
        break;
      case 26: case 27: {
        if (p.open_function_depth) --p.open_function_depth;
        // The name is the rightmost token of the header's outputs-and-name.
        const Value& header = rhs[0];
        if (header.is_interior() && header.node.count > 1) {
          if (const Value* name = last_leaf(header.node.children[1])) p.last_ended_function = name->leaf.text;
        }
        break;
      }
      case 49: case 50:        // the class head
      case 87: case 88: case 89: case 90:  // the members of a methods list
        p.class_context_ = true;
        break;
      case 51:
        p.class_context_ = false;
        break;
      case 67:  // an @ filter in a function header
        if (!p.class_context_) return fail_at<lt::m_no_filter>(rhs[1].leaf.position);
        break;
      case 104:  // a dotted function name
        if (!p.class_context_) return fail_at<lt::m_no_dots>(rhs[1].leaf.position);
        break;
      case 131:  // a statement outside every function after a closed one
        if (p.open_function_depth == 0 && p.last_ended_function && rhs[1].is_interior() &&
            rhs[1].node.count > 0 && !rhs[1].node.children[0].is_list_of(ClosedFcnDef)) {
          p.template record_error<lt::m_statement_not_in_a_function>(p.last_ended_function);
          p.error_pos = p.get_error_position();
          return Step::stop;
        }
        break;
      default:
        break;
    }
    build(rule, rhs, n, result);
    if (rule >= 1 && rule <= 11) {
      p.root_node = result;
      p.script_ = !(rule >= 6 && rule <= 11) || rule == 9;
      if (always) return Step::accept;
    }
    return Step::next;
  }

  void build(int rule, const Value* rhs, int n, Value& result) {
    const int kind = kRuleNodeKind[rule];
    if (kind == kKeepFirst) {
      if (n == 0) result = leaf(nullptr, 0, 0, M_EMPTYTOKEN);
      return;
    }
    Value* children = n ? p.node_allocator.alloc(n) : nullptr;
    for (int i = 0; i < n; ++i) {
      children[i] = rhs[i];
      // A list is complete once it becomes part of anything but its own
      // continuation (the first child of the same list kind).
      if (is_list_nest(children[i]) && !(i == 0 && children[i].node.kind == static_cast<std::uint32_t>(kind))) {
        flatten_nest(p.node_allocator, children[i]);
      }
    }
    result.tag = kPtInterior;
    result.node.kind = static_cast<std::uint32_t>(kind);
    result.node.count = n;
    result.node.children = children;
  }
};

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
  const int first = goal == 1   ? m_automaton::kSTMTDO
                    : goal == 2 ? m_automaton::kEXPDO
                    : goal == 3 ? m_automaton::kARRDO
                                : -1;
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
  // current token (frontend/actions/parser_fixups.h).
  m_actions::missing_end(*this, current_token, &value_stack[value_top], &value_stack[0]);
}

#define MFE_PARSER_PARSE_FOR(T)                              \
  template _M_parse_tree_T<T>* MPARSER_T<T>::parse(ParserGoal); \
  template void MPARSER_T<T>::record_syntax_error(int);        \
  template void MPARSER_T<T>::missing_end();
MFE_PARSER_PARSE_FOR(char)
MFE_PARSER_PARSE_FOR(char16_t)
#undef MFE_PARSER_PARSE_FOR
