#pragma once

// A small parser object for the action tests: the real automaton, lexer,
// tree builder and error state, with the expression and class actions of
// the library. The file, function and statement rules it needs around them
// are done here in their plain form (accepting rules, function definitions,
// assignments with their target check); every other rule builds the
// generic node of its kind. Trees print as compact text.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "classdef/class_state.h"
#include "frontend/actions/class_rules.h"
#include "frontend/actions/expression_rules.h"
#include "frontend/actions/parser_fixups.h"
#include "frontend/automaton.h"
#include "frontend/lexer.h"
#include "frontend/parse_tree.h"
#include "frontend/parser_error_state.h"
#include "frontend/tree_primitives.h"
#include "resource_core/base_msg_id.h"
#include "utility/ut_memory.h"

namespace actest {

template <class T>
std::basic_string<T> widen(const std::string& s) {
  return std::basic_string<T>(s.begin(), s.end());
}

template <class T>
std::string narrow(const T* s, std::size_t n) {
  std::string r;
  for (std::size_t i = 0; i < n && s[i]; ++i) r += static_cast<char>(s[i]);
  return r;
}

// The class system's error as this parser raises it.
struct KobsRaised {
  std::string identifier;
  std::uint64_t position;
};

template <class T>
class ActionParser : public PT_BUILDER_T<T>, public ParserErrorState_T<T> {
 public:
  using Value = _M_parse_tree_T<T>;
  using Node = _M_parse_tree_T<T>;

  explicit ActionParser(_memory_context* memory);

  const T* namehash_add(const T* name) override;

  // Parses `text` with the goal (0 file, 1 statements, 2 expression,
  // 3 array): the root, or null with the pending error recorded.
  Node* parse(const std::string& text, int goal, const char* file_name = nullptr);

  [[noreturn]] void kobs_err(const resource_core::BaseMsgID& id, Node* node);

  // The automaton's host interface.
  std::uint16_t* state_stack() { return states.data(); }
  Value* value_stack() { return values.data(); }
  Value bottom_value();
  int next_token();
  unsigned function_depth() { return this->open_function_depth; }
  Value shift_value();
  m_automaton::Step reduce(int rule, Value* rhs, int n, Value& result);
  std::string token_trace_text() { return {}; }

  // The members the actions use beside the builder and the error state.
  void set_error_position(std::uint64_t position) { this->error_pos = position; }
  const M_token_T<T>& current() const { return current_token; }
  const T*& class_name_text() { return class_name_; }
  bool& class_context() { return class_context_; }
  void set_script(bool script) { script_ = script; }

  std::uint64_t error_position() const { return this->error_pos; }
  bool is_script() const { return script_; }

  LEXER_T<T> lexer;
  M_token_T<T> current_token{};
  ClassDefState_T<T> class_state;

 private:
  std::basic_string<T> text_;
  std::basic_string<T> file_name_;
  std::vector<std::uint16_t> states;
  std::vector<Value> values;
  const T* class_name_ = nullptr;
  bool class_context_ = false;
  bool script_ = true;
};

// Compact text of a tree: Kind(child child ...) for interior nodes;
// identifiers, numbers and strings as their text, other tokens as their
// source text ("+", "(", "end"), an empty token as "_".
template <class T>
std::string tree_text(const _M_parse_tree_T<T>& node);

}  // namespace actest
