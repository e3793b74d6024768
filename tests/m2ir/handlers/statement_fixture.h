#pragma once

// Translation of small sources for the tests of the statement handlers: the
// printed IR of the whole term or of the body of the first function (or
// script), the term itself to look into, the warnings and the error with
// their message IDs and places. The host's answers about names come from
// the tables of translate_fixture.h, which a test fills. Every test ends
// with the leak checks of the translation world.

#include <array/mx_errors.h>
#include <fl/except.h>
#include <gtest/gtest.h>
#include <ir/ir_term.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/text/text_utils.h"
#include "m2ir/driver.h"
#include "tests/frontend/widen.h"
#include "tests/m2ir/handlers/translate_fixture.h"
#include "tests/m2ir/translation_world.h"

namespace stmttest {

// "LINE:COL" of a location text "File: F Line: L Column: C".
inline std::string place_of(const std::string& location) {
  unsigned long line = 0, column = 0;
  const std::size_t at = location.rfind(" Line: ");
  if (at == std::string::npos || std::sscanf(location.c_str() + at, " Line: %lu Column: %lu", &line, &column) < 1) {
    return "?";
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// "ID LINE:COL" of a message: its key and the place its location argument names.
inline std::string message_of(const std::string& name, const std::vector<resource_core::MsgArg>& args) {
  std::string key = name.substr(name.rfind(':') + 1);
  if (!args.empty()) {
    if (const auto* s = boost::get<std::string>(&args[0])) key += " " + place_of(*s);
  }
  return key;
}

// The first application (pre-order) whose head is the constant `head`, or null.
inline const term_node* find_application(const term_node* t, const _constant* head) {
  std::vector<const term_node*> pending{t};
  while (!pending.empty()) {
    const term_node* n = pending.back();
    pending.pop_back();
    if (n == nullptr) continue;
    if (mps_is_abstraction(n)) {
      pending.push_back(n->body);
    } else if (mps_is_application(n)) {
      if (mps_head_constant(n) == head) return n;
      for (std::uint32_t i = n->count; i > 0; --i) pending.push_back(n->operands[i - 1]);
    }
  }
  return nullptr;
}

// The positions of the operands after the head of `app`.
inline std::vector<unsigned long> operand_positions(const term_node* app) {
  std::vector<unsigned long> out;
  for (std::uint32_t i = 1; app != nullptr && i < app->count; ++i) out.push_back(mps_position(app->operands[i]));
  return out;
}

template <class T>
class translator {
 public:
  explicit translator(bool warnings_enabled = true) : world(warnings_enabled) {
    mfehost::array::clear_recorded_warnings();
  }
  translator(const translator&) = delete;
  translator& operator=(const translator&) = delete;
  ~translator() { release(); }

  // Translates `source` as the file `file` (null: eval input) with `goal`.
  // Returns false and records the error when the translation raised.
  bool run(const std::string& source, const char* file = "f.m", ParserGoal goal = kGoalFile) {
    release();
    mfehost::array::clear_recorded_warnings();
    error.clear();
    error_arguments.clear();
    text = mfetest::widen<T>(source);
    file_name = file != nullptr ? mfetest::widen<T>(file) : std::basic_string<T>();
    std::string stem = file != nullptr ? std::string(file) : std::string("f.m");
    stem = stem.substr(stem.rfind('/') + 1);
    stem = stem.substr(0, stem.find('.'));
    // find_class has no data argument: it reads the tables of the translation running now.
    m2irtest::current_names = &names;
    struct forget_names {
      ~forget_names() { m2irtest::current_names = nullptr; }
    } forget;
    try {
      term = convert_M_to_IR<T>(
          &is_script, nullptr, &position_count, &positions, &pragma_count, &pragmas, &called_count, &called, nullptr,
          world.context, world.name(stem), file != nullptr ? file_name.c_str() : nullptr,
          reinterpret_cast<const mir_source_unit<T>*>(text.c_str()), text.size(), goal, 0, nullptr, nullptr,
          &m2irtest::table_is_function<T>, &names, nullptr, &m2irtest::table_find_class<T>,
          &m2irtest::table_is_variable<T>, &names, 0,
          names.methods.empty() ? nullptr : &m2irtest::table_is_method<T>, false);
    } catch (const fl::except::IMsgIDException& e) {
      const auto& id = e.GetBaseMsgIDObj();
      error = message_of(id.getName(), id.arguments());
      for (std::size_t i = 1; i < id.arguments().size(); ++i) {
        if (const auto* s = boost::get<std::string>(&id.arguments()[i])) {
          error_arguments.push_back(*s);
        } else if (const auto* u = boost::get<std::u16string>(&id.arguments()[i])) {
          error_arguments.push_back(m_parser::to_cstring<char16_t>(u->c_str()).get());
        }
      }
      return false;
    }
    return true;
  }

  // The printed term, or the error when the translation raised.
  std::string ir(const std::string& source, const char* file = "f.m", ParserGoal goal = kGoalFile,
                 unsigned options = 0) {
    if (!run(source, file, goal)) return "error " + error;
    return world.print(term, options);
  }
  // The printed body of the first function or script: what the first
  // function-body tag (pre-order) holds.
  std::string body(const std::string& source, const char* file = "f.m", ParserGoal goal = kGoalFile,
                   unsigned options = 0) {
    if (!run(source, file, goal)) return "error " + error;
    const term_node* b = find(mps_builtin::tvo_function_body);
    if (b == nullptr || b->count < 2) return "no body";
    return world.print(b->operands[1], options);
  }

  // The first application of a builtin or common entry in the term.
  const term_node* find(mps_builtin entry) const {
    return find_application(term, mps_builtin_constant(world.context->builtin_context, entry));
  }
  const term_node* find(mps_common entry) const {
    return find_application(term, mps_common_constant(world.context->common_context, entry));
  }

  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& w : mfehost::array::recorded_warnings()) out.push_back(message_of(w.name, w.args));
    return out;
  }
  std::vector<std::string> called_names() const {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < called_count; ++i) {
      out.push_back(mps_constant_to_name(world.context->type_io_context, called[i]));
    }
    return out;
  }
  std::vector<unsigned long> function_positions() const {
    return std::vector<unsigned long>(positions, positions + position_count);
  }

  m2irtest::translation_world<T> world;
  m2irtest::host_names names;  // what the host knows of names
  term_node* term = nullptr;
  bool is_script = false;
  std::string error;                         // "ID LINE:COL" of the error raised, or empty
  std::vector<std::string> error_arguments;  // the error's arguments after its location

 private:
  void release() {
    mir_release_translation(world.context, term, positions, pragmas, called_count, called);
    term = nullptr;
    positions = nullptr;
    pragmas = nullptr;
    called = nullptr;
    position_count = pragma_count = called_count = 0;
  }

  std::basic_string<T> text;
  std::basic_string<T> file_name;
  unsigned long position_count = 0;
  unsigned long* positions = nullptr;
  unsigned long pragma_count = 0;
  M_token_T<T>* pragmas = nullptr;
  unsigned long called_count = 0;
  _constant** called = nullptr;
};

// One case of a table: the source and the printed IR expected of it.
struct ir_case {
  const char* source;
  const char* expected;
};

using Widths = ::testing::Types<char, char16_t>;

}  // namespace stmttest
