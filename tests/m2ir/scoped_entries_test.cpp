// The entries a construct pushes for a stretch of translation, and the rule
// on the names of nested functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fl/except.h>
#include <fl/scope_guard.h>
#include <ir/ir_term.h>

#include "m2ir/scoped_entries.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

// Drives the call that pushes a group of symbol entries into storage supplied by the caller, and
// the callback that pops them, for char and char16_t source. The `_entry_list_T` ties the two
// together: its count grows as entries are pushed and tells the callback what to take off again.
// The fixture interns names, keeps the variables it makes until TearDown, and parses small sources
// to obtain the statement list from which name clashes are located. Flags, level and the last
// argument decide whether names are checked and entries typed.
template <class T>
class ScopedEntriesTest : public ::testing::Test {
 protected:
  translation_world<T> w;
  std::basic_string<T> text;
  std::basic_string<T> file = mfetest::widen<T>("f.m");
  std::vector<variable_node*> made;

  void TearDown() override {
    for (variable_node* v : made) w.drop(v);
  }
  // A variable named, as the translation names them, by an interned name.
  variable_node* variable(const char* name) {
    // The list keeps the creating reference, which TearDown drops; a pushed entry takes a
    // reference of its own.
    made.push_back(mps_new_variable(w.ir(), w.context->to_narrow(w.name(name))));
    return made.back();
  }
  // The statement list of the body of the first function of `source`.
  _M_parse_tree_T<T>* nested_list(const std::string& source) {
    // The text goes into a member because the context keeps a bare pointer to its characters after
    // this function returns.
    text = mfetest::widen<T>(source);
    w.context->source_text = text.c_str();
    w.context->file_name = file.c_str();
    w.context->parser->set_buffer(reinterpret_cast<const typename PARSER_T<T>::uchar_t*>(text.c_str()), text.size(),
                                  nullptr, 0);
    _M_parse_tree_T<T>* root = w.context->parser->parse(0);
    // FileGoal > Stmts > NonExprStmt > ClosedFcnDef, whose child 5 is its body.
    return &root->node.children[0].node.children[0].node.children[0].node.children[5];
  }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ScopedEntriesTest, Widths);

TYPED_TEST(ScopedEntriesTest, PushedEntriesHideAndArePoppedLastFirst) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  _symbol_entry_T<TypeParam> outer{};
  const TypeParam* x = this->w.name("x");
  mps_push_variable(c, &outer, x, nullptr, this->variable("x"), mir_symbol_variable, 1, nullptr);
  outer.use_count = 2;
  _symbol_entry_T<TypeParam> storage[3];
  _entry_list_T<TypeParam> list{storage, 0};
  {
    fl::util::scope_guard pop([&] { pop_symbol_entry_callback(c, &list); });
    // The name x comes twice on purpose. These are formal inputs, not functions, so the repeat is
    // accepted and the entries stack up: storage[2] hides storage[0], which hides `outer`. Popping
    // in any order but last to first would not lead back to `outer`.
    variable_node* twice[] = {this->variable("x"), this->variable("y"), this->variable("x")};
    check_nested_function_name(c, &list, 3, twice, mir_symbol_formal_input, 2, nullptr);
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(mir_symbol_entry(c, x), &storage[2]);
    EXPECT_EQ(storage[2].shadowed, &storage[0]);
    EXPECT_EQ(storage[0].shadowed, &outer);
    EXPECT_EQ(storage[0].typed, twice[0]->annotation != nullptr) << "typed as the variable";
  }
  EXPECT_EQ(mir_symbol_entry(c, x), &outer);
  EXPECT_EQ(outer.use_count, 2u);
  EXPECT_EQ(mir_symbol_entry(c, this->w.name("y")), nullptr);
  mps_pop_entry(c, mir_symbol_slot(c, x));
  // Popping by hand leaves the entry's reference to the variable with the caller, so it is dropped
  // here; the creating reference goes in TearDown.
  this->w.drop(outer.variable);
}

TYPED_TEST(ScopedEntriesTest, LoopVariablesArePushedUntypedAndNeverChecked) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  _function_frame_T frame{this->variable("f"), nullptr};
  c->function_frame = &frame;
  _symbol_entry_T<TypeParam> storage[2];
  _entry_list_T<TypeParam> list{storage, 0};
  variable_node* loop[] = {this->variable("continue%"), this->variable("break%")};
  for (int round = 0; round < 2; ++round) {
    // The last argument is a marker here, not a statement list: it makes the entries untyped
    // whatever the variables carry. The second round pushes into the same storage, which works
    // only because the first was popped and the count put back to 0.
    check_nested_function_name(c, &list, 2, loop, 0, 3, mir_untyped_entries<TypeParam>());
    EXPECT_FALSE(storage[0].typed);
    pop_symbol_entry_callback(c, &list);
    list.count = 0;
  }
  c->function_frame = nullptr;
}

TYPED_TEST(ScopedEntriesTest, NestedFunctionsMayNotShareANameWithinTheirScope) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  struct Case {
    const char* source;
    std::vector<const char*> functions;
    bool enclosing_variable;
    const char* error;  // the message ID key, or null
    const char* location;
  };
  const Case cases[] = {
      {"function f\n  function g\n  end\n  function g\n  end\nend\n",
       {"f/g", "f/g"},
       false,
       "mir_nested_functions_with_same_name",
       "File: f.m Line: 4 Column: 12\n"},
      {"function f\n  function g\n  end\nend\n",
       {"f/g"},
       true,
       "mir_error_variable_and_nested_function",
       "File: f.m Line: 2 Column: 12\n"},
      {"function f\n  function g\n  end\n  function h\n  end\nend\n", {"f/g", "f/h"}, false, nullptr, nullptr},
  };
  _function_frame_T frame{this->variable("f"), nullptr};
  for (const Case& k : cases) {
    _M_parse_tree_T<TypeParam>* list_node = this->nested_list(k.source);
    std::vector<variable_node*> functions;
    // The variables carry the full name, such as "f/g", while the entries and the clash test use
    // the short name "g".
    for (const char* name : k.functions) functions.push_back(this->variable(name));
    _symbol_entry_T<TypeParam> enclosing{};
    if (k.enclosing_variable) {
      mps_push_variable(c, &enclosing, this->w.name("g"), nullptr, this->variable("g"), mir_symbol_variable, 1,
                        nullptr);
    }
    _symbol_entry_T<TypeParam> storage[2];
    _entry_list_T<TypeParam> list{storage, 0};
    c->function_frame = &frame;
    try {
      // The guard sits inside the try block so that unwinding pops whatever was pushed before a
      // throw; otherwise the table would not be empty at the end of the case.
      fl::util::scope_guard pop([&] { pop_symbol_entry_callback(c, &list); });
      check_nested_function_name(c, &list, functions.size(), functions.data(), mir_symbol_function, 2, list_node);
      EXPECT_EQ(k.error, nullptr) << k.source;
      EXPECT_EQ(storage[0].name, this->w.name("g")) << "pushed under the short name";
    } catch (const fl::except::IMsgIDException& e) {
      ASSERT_NE(k.error, nullptr) << e.what();
      EXPECT_EQ(e.GetID(), m2irtest::id_of(k.error));
      const auto& args = e.GetBaseMsgIDObj().arguments();
      EXPECT_EQ(boost::get<std::string>(args.at(0)), k.location);
    }
    c->function_frame = nullptr;
    if (k.enclosing_variable) {
      mps_pop_entry(c, mir_symbol_slot(c, enclosing.name));
      this->w.drop(enclosing.variable);
    }
    EXPECT_EQ(ut_ghash_count(&c->symbol_table), 0u) << k.source;
  }
  // The fixture's strings are declared after the world and so are destroyed before it; the context
  // must not be left pointing at them.
  c->file_name = nullptr;
  c->source_text = nullptr;
}

TYPED_TEST(ScopedEntriesTest, TheFunctionsOfAFileAreNotChecked) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  _M_parse_tree_T<TypeParam>* list_node = this->nested_list("function f\n  function g\n  end\nend\n");
  _symbol_entry_T<TypeParam> storage[2];
  _entry_list_T<TypeParam> list{storage, 0};
  // Two functions of the same name would be an error at level 2, as above. At level 1 both are
  // pushed and nothing is thrown.
  variable_node* same[] = {this->variable("g"), this->variable("g")};
  check_nested_function_name(c, &list, 2, same, mir_symbol_function, 1, list_node);
  EXPECT_EQ(list.count, 2u);
  pop_symbol_entry_callback(c, &list);
  c->file_name = nullptr;
  c->source_text = nullptr;
}

}  // namespace
