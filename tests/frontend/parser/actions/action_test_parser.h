#pragma once

// A small parser for testing the file and statement actions from source
// text: the real lexer and automaton, the real tree primitives and pending
// errors, and the actions under test. Rules of other groups (expressions,
// class syntax) get a plain stand-in: an interior node of the rule's kind
// over its right-hand side without list commas, lists flattened at once.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/lexer/lexer.h"
#include "frontend/parser/actions/file_actions.h"
#include "frontend/parser/actions/statement_actions.h"
#include "frontend/parser/error_state.h"
#include "frontend/tree/tree_builder.h"

namespace actions_test {

template <class T>
class ActionTestParser : public PT_BUILDER_T<T>, public ParserErrorState_T<T> {
 public:
  using Node = _M_parse_tree_T<T>;
  using Value = Node;
  using uchar_t = typename LEXER_T<T>::uchar_t;

  ActionTestParser();
  ~ActionTestParser() override;

  // Parses `source` (UTF-8) with the goal: 0 a file, 1 a statement list,
  // 2 an expression, 3 an array; returns the root, or null with the pending
  // error recorded.
  Node* parse(const std::string& source, int goal = 0);

  // The members the actions use.
  const T* namehash_add(const T* name) override;
  void set_error_position(std::uint64_t position) { this->error_pos = position; }
  // The parser's error-position rule, for the errors these actions record.
  std::size_t get_error_position();
  void set_script(bool script) { script_flag = script; }
  bool& class_context() { return class_context_; }
  // The assignment-target check is the fix-ups' (tested there); here it can
  // be told to fail, to see that the assignment actions stop the parse.
  bool check_lhs(Node*);
  bool fail_lhs_check = false;
  int lhs_checks = 0;
  std::uint64_t error_position() const { return this->error_pos; }
  const T* error_text_value() const { return this->error_text; }

  bool script_flag = true;
  bool class_context_ = false;

  // The automaton's host interface.
  std::uint16_t* state_stack() { return states_.data(); }
  Node* value_stack() { return values_.data(); }
  Node bottom_value() { return PT_BUILDER_T<T>::made_up_leaf(M_EMPTYTOKEN); }
  int next_token();
  unsigned function_depth() { return this->open_function_depth; }
  Node shift_value();
  m_automaton::Step reduce(int rule, Node* rhs, int n, Node& result);
  std::string token_trace_text() { return ""; }

 private:
  void stand_in_reduction(int rule, Node* rhs, int n, Node& result);
  void set_error_position_after_failure();

  LEXER_T<T> lexer_;
  std::basic_string<uchar_t> text_;
  M_token_T<T> current_{};
  std::vector<std::uint16_t> states_;
  std::vector<Node> values_;
  std::set<std::basic_string<T>> names_;
  bool keeps_position_ = false;
};

// Both character widths, for typed test suites.
using Widths = ::testing::Types<char, char16_t>;

// A source text and the tree text (or error text) it gives.
struct Case {
  const char* source;
  const char* tree;
};

// The tree as compact text: Kind[child child ...]; identifiers, numbers and
// strings by their text, other leaves by their token name without "M_",
// made-up leaves
// (no text) with a leading '~'.
template <class T>
std::string tree_text(const _M_parse_tree_T<T>& node);

// Parses and returns the tree text of the root, or "error <ID> <line>:<column>
// [error text]" ("error syntax ..." for a syntax error of the automaton).
template <class T>
std::string parse_text(const std::string& source, int goal = 0);

// Each case's source parses (as a file) to its tree text.
template <class T, std::size_t N>
void expect_parses(const Case (&cases)[N]) {
  for (const Case& c : cases) EXPECT_EQ(parse_text<T>(c.source), c.tree) << c.source;
}

}  // namespace actions_test
