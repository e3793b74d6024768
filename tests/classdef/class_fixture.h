#pragma once

// The fixture of the class definition tests: the parser of the action tests
// (one per test, both widths, no memory left behind), the class object
// system stand-in's log, and the checks that every run leaves no name id,
// string record or allocation-list context behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <array/mx_alloc_list.h>
#include <kobs/parser_interface.h>

#include "frontend/parser/parser.h"
#include "tests/frontend/parser/actions/fixture.h"

namespace cdtest {

using actest::Widths;
using actest::widen;

// A tree as compact text: Kind(child child ...) for interior nodes; names
// and numbers as their text, strings in quotes ('Alpha', a string of the
// source keeps its own), an end of line as "$", other tokens as their
// source text.
template <class T>
std::string shape(const _M_parse_tree_T<T>& node);

// The class object system's calls since its log was last reset, one line
// each: the operation and its arguments, tab-separated.
std::vector<std::string> call_lines();
// The same, each line's tabs shown as " | ", only the calls of `operation`
// (all for an empty operation).
std::vector<std::string> calls_of(const std::string& operation = {});

template <class T>
class ClassTest : public actest::ActionTest<T> {
 protected:
  using Node = _M_parse_tree_T<T>;

  void SetUp() override {
    kobs::fake::reset();
    items_before_ = kobs::COSDictionary::live_items();
    strings_before_ = kobs::COSDictionary::live_strings();
    actest::ActionTest<T>::SetUp();
  }
  void TearDown() override {
    actest::ActionTest<T>::TearDown();
    kobs::fake::reset();
    EXPECT_EQ(kobs::COSDictionary::live_items(), items_before_) << "name ids left";
    EXPECT_EQ(kobs::COSDictionary::live_strings(), strings_before_) << "string records left";
    EXPECT_EQ(mfehost::array::alloc_list_depth(), 0u);
    EXPECT_EQ(mfehost::array::alloc_list_mismatches(), 0u);
  }

  // Parses a class file as `path` (null: a text without a file), with the
  // log reset first and then the failures of `plan` planned. The root, or
  // null: then the pending error is set, and `raised_id` holds the identifier
  // of an error that left parse at once.
  const Node* run(const std::string& source, const char* path = "/work/Foo.m") {
    kobs::fake::reset();
    if (plan) plan();
    raised_id.clear();
    try {
      return this->parse(source, 0, path);
    } catch (const fl::except::IUserException& e) {
      raised_id = e.GetID();
      return nullptr;
    }
  }
  // "<message ID> <line>:<column>" of a class file that must fail (with
  // " <identifier>" for an error raised at once), or "parsed".
  std::string outcome(const std::string& source, const char* path = "/work/Foo.m") {
    if (run(source, path) != nullptr) return "parsed";
    std::string place = this->error_place(source);
    if (!raised_id.empty()) place += " " + raised_id;
    return place;
  }
  // The functions the class hands over, one shape a line (the end-of-line
  // leaves between them left out).
  std::vector<std::string> functions(const std::string& source, const char* path = "/work/Foo.m") {
    const Node* root = run(source, path);
    if (root == nullptr) return {"error " + this->error_place(source) + " " + raised_id};
    std::vector<std::string> out;
    const Node& list = root->node.children[0];
    for (int i = 0; i < list.node.count; ++i) {
      if (list.node.children[i].is_interior()) out.push_back(shape(list.node.children[i]));
    }
    return out;
  }
  // The message of the pending error as it is raised.
  std::string pending_message() {
    try {
      this->p->issue_error();
    } catch (const fl::except::IUserException& e) {
      return e.what();
    }
    return "";
  }
  // The function of the class file whose name node reads `name`, or null.
  const Node* function_named(const Node& root, const std::string& name) {
    const Node& list = root.node.children[0];
    for (int i = 0; i < list.node.count; ++i) {
      const Node& s = list.node.children[i];
      if (s.is_list_of(NonExprStmt) && shape(s.node.children[0].node.children[2]) == name) {
        return &s.node.children[0];
      }
    }
    return nullptr;
  }

  std::string raised_id;
  std::function<void()> plan;

 private:
  long items_before_ = 0;
  long strings_before_ = 0;
};

}  // namespace cdtest
