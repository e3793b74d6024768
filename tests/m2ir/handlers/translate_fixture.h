#pragma once

// Translates M text through the driver for the handler tests and gives back
// the printed IR of the statements (without the script's wrapping), or the
// message ID and place of the error. The host's answers about names come
// from tables: the functions on its path, the variables of its workspace,
// the methods of its classes and the dotted names that resolve as classes or
// package functions.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include <fl/except.h>
#include <ir/ir_term.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "frontend/text/text_utils.h"
#include "m2ir/driver.h"
#include "tests/m2ir/translation_world.h"

namespace m2irtest {

struct host_names {
  std::set<std::string> functions;
  std::set<std::string> variables;
  std::set<std::string> methods;  // offered to the translation only when not empty
  std::map<std::string, std::string> classes;  // dotted text -> the name it resolves to
  std::vector<std::pair<std::string, int>> visible;  // names visible to the code, with their kinds
};

// find_class has no data argument: the tables of the translation running now.
inline const host_names* current_names = nullptr;

template <class T>
std::string narrow_of(const T* name) {
  return m_parser::to_cstring<T>(name).get();
}

template <class T>
bool table_is_function(void* data, void*, const T* name) {
  return static_cast<const host_names*>(data)->functions.count(narrow_of(name)) != 0;
}
template <class T>
bool table_is_variable(void* data, const T* name) {
  return static_cast<const host_names*>(data)->variables.count(narrow_of(name)) != 0;
}
template <class T>
int table_is_method(void* data, const T* name) {
  return static_cast<const host_names*>(data)->methods.count(narrow_of(name)) != 0 ? 1 : 0;
}
template <class T>
const T* table_find_class(unsigned long, const T* const*, const T* name, int) {
  static thread_local std::basic_string<T> found;
  const auto it = current_names->classes.find(narrow_of(name));
  if (it == current_names->classes.end()) return nullptr;
  found.assign(it->second.begin(), it->second.end());
  return found.c_str();
}

template <class T>
void table_visible_names(void* data, typename fn_visible_name_T<T>::type each, _M_to_IR_T<T>* context) {
  for (const auto& [name, kind] : static_cast<const host_names*>(data)->visible) {
    const std::basic_string<T> wide(name.begin(), name.end());
    each(context, wide.c_str(), kind);
  }
}

// The statements of a translated script or input: the body inside the
// function variable's binding, its block of locals, its return scope and
// its body tag.
inline const term_node* statements_of(const term_node* result) {
  const term_node* t = mps_operand(result, 1)->body;
  if (mps_is_application(t) && mps_is_abstraction(mps_head(t))) t = mps_head(t)->body;
  t = mps_operand(t, 1)->body;
  return mps_operand(t, 1);
}

struct translation {
  std::string ir;        // the printed statements, when the translation succeeded
  std::string error;     // the message ID's key, when it raised
  std::string location;  // the error's location argument
};

template <class T>
class translator {
 public:
  translation_world<T> world;
  host_names names;
  const T* file = nullptr;  // "test.m" by default; null for prompt input
  long fail_at = 0;         // when not 0, the allocation of the translation that fails
  bool class_lookup = true;  // false: the host offers no lookup of classes

  translator() : file_text_(mfetest::widen<T>("test.m")) { file = file_text_.c_str(); }

  // Translates `text` with `goal`; `outputs` is the number of outputs asked.
  // `whole`: print the whole term, not the statements of a script.
  translation run(const std::string& text, ParserGoal goal = kGoalStatements, int outputs = 0,
                  unsigned options = 0, bool whole = false) {
    current_names = &names;
    const std::basic_string<T> source = mfetest::widen<T>(text);
    const T* code = world.name("test");
    bool script = false;
    unsigned long position_count = 0, pragma_count = 0, called_count = 0;
    unsigned long* positions = nullptr;
    M_token_T<T>* pragmas = nullptr;
    _constant** called = nullptr;
    translation out;
    term_node* term = nullptr;
    if (fail_at != 0) ut_mem_fail_nth(world.memory, fail_at);
    try {
      term = convert_M_to_IR<T>(&script, nullptr, &position_count, &positions, &pragma_count, &pragmas, &called_count,
                                &called, &tree, world.context, code, file,
                                reinterpret_cast<const mir_source_unit<T>*>(source.c_str()), source.size(), goal, 0,
                                names.visible.empty() ? nullptr : &table_visible_names<T>, &names, &table_is_function<T>, &names, nullptr,
                                class_lookup ? &table_find_class<T> : nullptr,
                                &table_is_variable<T>, &names, outputs,
                                names.methods.empty() ? nullptr : &table_is_method<T>, false);
      out.ir = world.print(whole ? term : statements_of(term), options);
      called_names.clear();
      for (unsigned long i = 0; i < called_count; ++i) {
        called_names.push_back(mps_constant_to_name(world.context->type_io_context, called[i]));
      }
    } catch (const fl::except::IMsgIDException& e) {
      const std::string id = e.GetID();
      out.error = id.substr(id.rfind(':') + 1);
      const auto& args = e.GetBaseMsgIDObj().arguments();
      if (!args.empty()) {
        if (const auto* s = boost::get<std::string>(&args[0])) out.location = *s;
      }
    }
    ut_mem_fail_nth(world.memory, 0);
    mir_release_translation(world.context, term, positions, pragmas, called_count, called);
    current_names = nullptr;
    return out;
  }

  // The printed statements, failing the test on an error.
  std::string ir(const std::string& text, ParserGoal goal = kGoalStatements, int outputs = 0) {
    const translation t = run(text, goal, outputs);
    EXPECT_EQ(t.error, "") << text << " at " << t.location;
    return t.ir;
  }

  std::vector<std::string> called_names;
  // The tree of the last parse, as the driver hands it back.
  _M_parse_tree_T<T>* tree = nullptr;

 private:
  std::basic_string<T> file_text_;
};

// "Line: L Column: C" of a location text.
inline std::string line_column(const std::string& location) {
  const std::size_t at = location.find("Line: ");
  if (at == std::string::npos) return location;
  std::string s = location.substr(at);
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

}  // namespace m2irtest
