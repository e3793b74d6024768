#pragma once

// Hand-built IR for the tests of the parallel statements, written in the
// printer's own notation and read back into terms:
//
//   (head operand ...)        an application; `_` an empty slot
//   (lambda (x y) body)       an abstraction
//   x                         a variable term (one variable per name)
//   =  ;  @  M-for  rparen    a builtin or value constant of the registry
//   3  2.5  true  'text'      int, double, boolean and string constants
//   "empty"                   a catalyst (a name constant)
//   [M-function f]            function constants, also [M-ans-function f]
//   [M-procedure f]           and procedure constants
//   t:7                       any of them at source position 7
//
// Variable names are interned through the translation context, so `ans`
// and generated names compare as the translation's own.

#include <ir/ir_term.h>

#include <cctype>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "m2ir/context.h"
#include "tests/frontend/widen.h"

namespace paralleltest {

template <class T>
class ir_reader {
 public:
  explicit ir_reader(_M_to_IR_T<T>* context) : context_(context) {}
  ir_reader(const ir_reader&) = delete;
  ir_reader& operator=(const ir_reader&) = delete;
  ~ir_reader() {
    for (auto& [name, v] : variables_) mps_delete_variable(context_->ir_context, v);
  }

  // The term `text` writes; the caller owns it.
  term_node* read(const std::string& text) {
    text_ = text;
    at_ = 0;
    term_node* t = term();
    skip_space();
    if (at_ != text_.size()) fail("text after the term");
    return t;
  }

  // The variable of `name` (borrowed: the reader keeps one reference).
  variable_node* variable(const std::string& name) {
    auto it = variables_.find(name);
    if (it != variables_.end()) return it->second;
    variable_node* v = mps_new_variable(context_->ir_context, narrow_name(name));
    variables_[name] = v;
    return v;
  }
  // Makes `name` read as the existing variable `v`.
  void bind(const std::string& name, variable_node* v) {
    if (variables_.count(name) != 0) fail("name bound twice: " + name);
    variables_[name] = mps_copy_variable(context_->ir_context, v);
  }
  // The interned narrow form of `name`.
  const char* narrow_name(const std::string& name) {
    return context_->to_narrow(context_->intern_name(mfetest::widen<T>(name).c_str()));
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::invalid_argument("ir_reader: " + what + " at " + std::to_string(at_) + " in " + text_);
  }
  void skip_space() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool is_delimiter(char c) const { return std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')'; }

  // An optional ":N" after a term.
  unsigned long position() {
    if (at_ + 1 < text_.size() && text_[at_] == ':' && std::isdigit(static_cast<unsigned char>(text_[at_ + 1]))) {
      ++at_;
      unsigned long p = 0;
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) p = p * 10 + (text_[at_++] - '0');
      return p;
    }
    return 0;
  }

  term_node* term() {
    skip_space();
    if (at_ >= text_.size()) fail("missing term");
    const char c = text_[at_];
    if (c == '(') return list();
    if (c == '\'') return string_constant();
    if (c == '"') return catalyst();
    if (c == '[') return function_constant();
    return atom();
  }

  term_node* list() {
    ++at_;
    skip_space();
    if (text_.compare(at_, 7, "lambda ") == 0) return abstraction();
    term_node* app = mps_new_protected_application(context_->ir_context, 0, 2, slot());
    for (;;) {
      skip_space();
      if (at_ >= text_.size()) fail("missing )");
      if (text_[at_] == ')') break;
      mps_append_operand(context_->ir_context, app, slot());
    }
    ++at_;
    mps_set_position(app, position());
    return app;
  }
  // An operand or head: `_` is an empty slot.
  term_node* slot() {
    skip_space();
    if (text_[at_] == '_' && at_ + 1 < text_.size() && is_delimiter(text_[at_ + 1])) {
      ++at_;
      return nullptr;
    }
    return term();
  }

  term_node* abstraction() {
    at_ += 7;
    skip_space();
    if (text_[at_] != '(') fail("missing bound variables");
    ++at_;
    std::vector<variable_node*> bound;
    for (;;) {
      skip_space();
      if (text_[at_] == ')') break;
      bound.push_back(mps_copy_variable(context_->ir_context, variable(symbol())));
    }
    ++at_;
    term_node* body = term();
    skip_space();
    if (text_[at_] != ')') fail("missing ) of lambda");
    ++at_;
    return mps_new_abstraction(context_->ir_context, position(), bound.size(), bound.data(), body);
  }

  std::string symbol() {
    const std::size_t start = at_;
    while (at_ < text_.size() && !is_delimiter(text_[at_])) {
      // A ":N" ends the symbol unless it is all of it (the builtin ":").
      if (text_[at_] == ':' && at_ > start && at_ + 1 < text_.size() &&
          std::isdigit(static_cast<unsigned char>(text_[at_ + 1]))) {
        break;
      }
      ++at_;
    }
    if (at_ == start) fail("missing symbol");
    return text_.substr(start, at_ - start);
  }

  term_node* atom() {
    const std::string s = symbol();
    const unsigned long p = position();
    _common_context* common = context_->common_context;
    if (s == "true" || s == "false") return mps_make_bool_constant_term(common, p, s == "true");
    if (std::isdigit(static_cast<unsigned char>(s[0])) || (s[0] == '-' && s.size() > 1)) {
      if (s.find_first_of(".eE") != std::string::npos) return mps_make_double_constant_term(common, p, std::stod(s));
      return mps_make_int_constant_term(common, p, std::stoi(s));
    }
    _constant* c = mps_name_to_constant(context_->type_io_context, s.c_str());
    if (c != nullptr && c->type->code == mps_code_builtin) return mps_new_constant_term(context_->ir_context, p, c);
    return mps_new_variable_term(context_->ir_context, p, variable(s));
  }

  term_node* string_constant() {
    std::string value;
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) fail("missing closing quote");
      if (text_[at_] == '\'') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
          value += '\'';
          at_ += 2;
          continue;
        }
        ++at_;
        break;
      }
      value += text_[at_++];
    }
    return mps_make_constant_string_term(context_->common_context, position(), value.c_str(), value.size());
  }

  term_node* catalyst() {
    const std::size_t close = text_.find('"', at_ + 1);
    if (close == std::string::npos) fail("missing closing double quote");
    const std::string name = text_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    _constant* c = mps_name_to_constant(context_->type_io_context, name.c_str());
    if (c == nullptr) {
      const char* narrow = narrow_name(name);
      const mps_string_value value{narrow, std::strlen(narrow)};
      _constant* made = mps_new_constant(
          context_->type_context, mps_common_type(context_->common_context, mps_common::name_string_type), &value);
      c = mps_new_named_constant(context_->type_io_context, narrow, made);
      mps_delete_constant(context_->type_context, made);
    }
    return mps_new_constant_term(context_->ir_context, position(), c);
  }

  term_node* function_constant() {
    const std::size_t close = text_.find(']', at_);
    if (close == std::string::npos) fail("missing ]");
    const std::string inside = text_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    const std::size_t space = inside.find(' ');
    const std::string kind = inside.substr(0, space);
    const std::string name = inside.substr(space + 1);
    _common_context_M_builtin* b = context_->builtin_context;
    const char* narrow = narrow_name(name);
    const mps_string_value value{narrow, std::strlen(narrow)};
    _constant* procedure =
        mps_new_constant(context_->type_context, mps_builtin_type(b, mps_builtin::procedure_type), &value);
    _constant* c = procedure;
    if (kind != "M-procedure") {
      const mps_builtin type = kind == "M-function" ? mps_builtin::m_function_type : mps_builtin::m_ans_function_type;
      c = mps_new_constant(context_->type_context, mps_builtin_type(b, type), &procedure);
      mps_delete_constant(context_->type_context, procedure);
    }
    term_node* t = mps_new_constant_term(context_->ir_context, position(), c);
    mps_delete_constant(context_->type_context, c);
    return t;
  }

  _M_to_IR_T<T>* context_;
  std::string text_;
  std::size_t at_ = 0;
  std::map<std::string, variable_node*> variables_;
};

}  // namespace paralleltest
