#include "tests/frontend/parser/actions/action_test_parser.h"

#include <fl/i18n.h>

#include "tests/frontend/parser/actions/stand_in_rules.h"

namespace actions_test {

template <class T>
ActionTestParser<T>::ActionTestParser()
    : PT_BUILDER_T<T>(utGetMemoryContext()),
      states_(m_automaton::kStackEntries),
      values_(m_automaton::kStackEntries) {}

template <class T>
ActionTestParser<T>::~ActionTestParser() = default;

template <class T>
const T* ActionTestParser<T>::namehash_add(const T* name) {
  return names_.insert(std::basic_string<T>(name)).first->c_str();
}

template <class T>
std::size_t ActionTestParser<T>::get_error_position() {
  using namespace ORVANT::legacy_two_part;
  if (this->template error_is<m_no_dots>() || this->template error_is<m_drange_args>()) return this->error_pos;
  return current_.offset;
}

template <class T>
bool ActionTestParser<T>::check_lhs(Node*) {
  ++lhs_checks;
  if (!fail_lhs_check) return false;
  this->template record_error<ORVANT::legacy_two_part::m_col_array_on_lhs>(nullptr);
  return true;
}

template <class T>
int ActionTestParser<T>::next_token() {
  lexer_.next_token(&current_);
  return current_.code;
}

template <class T>
typename ActionTestParser<T>::Node ActionTestParser<T>::shift_value() {
  Node leaf;
  leaf.set_tag(kPtLeaf);
  leaf.leaf.text = current_.text;
  leaf.leaf.position = current_.offset;
  leaf.leaf.length = current_.length;
  leaf.leaf.code = current_.code;
  return leaf;
}

template <class T>
m_automaton::Step ActionTestParser<T>::reduce(int rule, Node* rhs, int n, Node& result) {
  m_automaton::Step step = m_automaton::Step::next;
  // As in the parser, a rule that keeps its first value runs no action.
  if (m_grammar::keeps_first_value(rule)) return step;
  if (m_actions::file_action(*this, rule, rhs, n, result, step)) return step;
  if (m_actions::statement_action(*this, rule, rhs, n, result, step)) return step;
  stand_in_reduction(rule, rhs, n, result);
  return m_automaton::Step::next;
}

template <class T>
void ActionTestParser<T>::stand_in_reduction(int rule, Node* rhs, int n, Node& result) {
  // The class head and the method lists open a class body for dotted names.
  using namespace m_grammar;
  switch (rule) {
    case R_ClassHead_CLASSDEF_OptAvPairs_ClassExpr_Sep:
    case R_ClassHead_CLASSDEF_Arrow_qual_name_OptAvPairs_ClassExpr_Sep:
    case R_MethList_empty:
    case R_MethList_MethList_Sep:
    case R_MethList_MethList_ClosedFunction:
    case R_MethList_MethList_FormalOutputs_Empt_FormalInputs_Sep:
      class_context_ = true;
      break;
    default:
      break;
  }
  const int kind = stand_in_kind(rule);
  if (kind == kKeepFirst) {
    if (n == 0) result = PT_BUILDER_T<T>::made_up_leaf(M_EMPTYTOKEN);
    return;
  }
  std::vector<Node> parts;
  for (int i = 0; i < n; ++i) {
    if (is_list_kind(kind) && rhs[i].is_leaf() && rhs[i].leaf.code == M_COMMA) continue;
    parts.push_back(rhs[i]);
  }
  result = this->yred(static_cast<M_non_terminals>(kind), static_cast<int>(parts.size()), parts.data());
  if (is_list_kind(kind)) result = this->roll_up(result);
}

template <class T>
typename ActionTestParser<T>::Node* ActionTestParser<T>::parse(const std::string& source, int goal) {
  if constexpr (sizeof(T) == 1) {
    text_.assign(source.begin(), source.end());
  } else {
    std::u16string wide = fl::i18n::to_ustring(source);
    text_.assign(wide.begin(), wide.end());
  }
  lexer_.set_buffer(text_.data(), text_.size(), nullptr, goal);
  this->node_allocator.reset();
  this->clear_error_code();
  this->open_function_depth = 0;
  this->last_ended_function = nullptr;
  const int first = m_automaton::goal_token(goal);
  const m_automaton::Outcome outcome = m_automaton::run(*this, first);
  if (outcome == m_automaton::Outcome::accepted) return &this->root_node;
  if (outcome == m_automaton::Outcome::syntax_error) this->error_pos = current_.offset;
  return nullptr;
}

namespace {

template <class T>
std::string narrow(const T* text, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n && text[i] != 0; ++i) {
    const auto c = static_cast<char>(text[i]);
    out += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return out;
}

template <class T>
void append_tree(const _M_parse_tree_T<T>& node, std::string& out) {
  if (node.is_leaf()) {
    const auto code = node.leaf.code;
    // Token names without their "M_".
    const std::string name = std::string(LEXER_T<T>::tokname(code)).substr(2);
    if (node.leaf.text == nullptr) {
      out += '~' + name;
    } else if (code == M_ID) {
      out += narrow(node.leaf.text, std::u16string::npos);  // interned, NUL-terminated
    } else if (code == M_NUMBER || code == M_STRING || code == M_DUAL_PARAMETER) {
      out += narrow(node.leaf.text, node.leaf.length);
    } else {
      out += name;
    }
    return;
  }
  out += pt_non_terminal_name(static_cast<int>(node.node.kind));
  out += '[';
  for (std::int32_t i = 0; i < node.node.count && node.node.children != nullptr; ++i) {
    if (i > 0) out += ' ';
    append_tree(node.node.children[i], out);
  }
  out += ']';
}

}  // namespace

template <class T>
std::string tree_text(const _M_parse_tree_T<T>& node) {
  std::string out;
  append_tree(node, out);
  return out;
}

template <class T>
std::string parse_text(const std::string& source, int goal) {
  ActionTestParser<T> parser;
  const _M_parse_tree_T<T>* root = parser.parse(source, goal);
  if (root != nullptr) return tree_text(*root);
  const std::uint64_t at = parser.error_position();
  int line = 1, column = 1;
  for (std::uint64_t i = 0; i < at && i < source.size(); ++i) {
    if (source[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string id = "syntax";
  if (const auto* pending = parser.pending()) id = pending->get_error_msg_and_id("", "").second;
  std::string text;
  const T* t = parser.error_text_value();
  if (parser.in_error_mode() && t != nullptr && t[0] != 0) text = " " + narrow(t, std::u16string::npos);
  return "error " + id + " " + std::to_string(line) + ":" + std::to_string(column) + text;
}

template class ActionTestParser<char>;
template class ActionTestParser<char16_t>;
template std::string tree_text(const _M_parse_tree_T<char>&);
template std::string tree_text(const _M_parse_tree_T<char16_t>&);
template std::string parse_text<char>(const std::string&, int);
template std::string parse_text<char16_t>(const std::string&, int);

}  // namespace actions_test
