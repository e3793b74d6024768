// The symbol table: entries pushed and popped as scopes open and close, the
// static levels, and the scope exits that release what scopes made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ir/ir_constants.h>
#include <ir/ir_term.h>

#include "m2ir/context_memory.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/symbol_table.h"
#include "m2ir/value_builders.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

// Pushes and pops entries of the context's symbol table and checks what a name finds at each
// stage, for char and char16_t names. A name's slot points at its innermost entry and the entries
// it hides are chained through `shadowed`, so pops must retrace the pushes. Some entries are made
// in the context and recorded in a variable or function list, whose release function undoes them;
// others are records of the test, which then drops their variables itself. TearDown releases
// `locals`, so entries pushed through it must be linked in the table by then.
template <class T>
class SymbolTableTest : public ::testing::Test {
 protected:
  translation_world<T> w;
  _variable_list locals{};

  void SetUp() override { mps_initialize_variable_list(w.ir(), &locals, 1); }
  void TearDown() override { release_scope_variables(w.context, &locals); }

  _symbol_entry_T<T>* entry(const char* name) { return mir_symbol_entry(w.context, w.name(name)); }
  // The local is recorded in `locals`, so a test that uses this does not pop it; the fixture's
  // scope exit does.
  _symbol_entry_T<T>* push_local(const char* name, int flags, unsigned level) {
    const T* n = w.name(name);
    return mps_push_new_local(w.context, n, flags, level, &locals, mir_symbol_slot(w.context, n));
  }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(SymbolTableTest, Widths);

TYPED_TEST(SymbolTableTest, ANameWithoutEntryGetsOneAndLosesItOnPop) {
  auto* x = this->push_local("x", mir_symbol_variable, 1);
  EXPECT_EQ(this->entry("x"), x);
  EXPECT_EQ(x->shadowed, nullptr);
  EXPECT_EQ(x->name, this->w.name("x"));
  EXPECT_STREQ(x->variable->name, "x");
  EXPECT_TRUE(x->typed);
  EXPECT_EQ(x->variable->annotation, mps_builtin_type(this->w.builtins(), mps_builtin::variable_type));
  // The list holds the creating reference, the entry its own copy.
  ASSERT_EQ(this->locals.count, 1u);
  EXPECT_EQ(this->locals.variables[0], x->variable);
  EXPECT_EQ(x->variable->references, 2u);
  EXPECT_EQ(x->constant, nullptr);
  EXPECT_EQ(x->use_count + x->assignment_count + x->first_use_position, 0u);

  // Nothing was hidden beneath x, so popping takes the name out of the table altogether.
  _symbol_entry_T<TypeParam>* popped = mps_pop_entry(this->w.context, mir_symbol_slot(this->w.context, x->name));
  EXPECT_EQ(popped, x);
  EXPECT_EQ(this->entry("x"), nullptr);
  // Put back, so that the scope exit of the fixture releases it.
  const TypeParam* name = x->name;
  // This call only fills in the record: it takes no new reference to the variable and leaves the
  // table alone. The entry therefore keeps the reference it already had, and the name has to be
  // inserted separately.
  mps_push_entry(this->w.context, x, name, x->variable->annotation, x->variable, nullptr, mir_symbol_variable, 1, nullptr);
  ut_ghash_insert(&this->w.context->symbol_table, &name, &x);
}

TYPED_TEST(SymbolTableTest, UseAndAssignmentCountsStopAtTheirLargestValue) {
  // The counts tell none from some: one that wrapped would take a later use
  // of a much-used name for its first.
  struct count_case {
    std::uint16_t before, after;
  };
  for (const count_case c : {count_case{0, 1}, count_case{1, 2}, count_case{0xFFFE, 0xFFFF}, count_case{0xFFFF, 0xFFFF}}) {
    std::uint16_t count = c.before;
    // The value before the step is returned, so a caller can tell a first use by getting 0.
    EXPECT_EQ(mir_count_up(count), c.before);
    EXPECT_EQ(count, c.after) << c.before;
  }
  auto* x = this->push_local("x", mir_symbol_variable, 1);
  x->use_count = 0xFFFF;
  x->first_use_position = 7;
  _symbol_entry_T<TypeParam>* read = nullptr;
  // Two reads are needed to show the fault a wrapping count would cause: the read at 99 would turn
  // 0xFFFF into 0, and the read at 100 would then pass for the first and replace position 7.
  for (unsigned long position : {99ul, 100ul}) {
    term_node* t = variable_term_for_name(this->w.context, this->w.name("x"), position, &read);
    EXPECT_EQ(read, x);
    EXPECT_EQ(x->first_use_position, 7u) << "the first use stays the first";
    EXPECT_EQ(x->use_count, 0xFFFF);
    this->w.drop(t);
  }
}

// The name forms the table works with are those the context's callbacks
// give (8-bit translation calls none): the narrow form of an interned name,
// and the interned form of a narrow one, ASCII or not.
TYPED_TEST(SymbolTableTest, NameFormsAreThoseTheCallbacksGive) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  for (const char* text : {"x", "longer_name_2", "\xc3\xa9t\xc3\xa9"}) {
    const TypeParam* name = this->w.name(text);
    EXPECT_STREQ(mir_narrow_name(c, name), c->to_narrow(name)) << text;
    // This compares pointers, not text: a name has one interned form, and the table is keyed on
    // it.
    EXPECT_EQ(mir_interned_name(c, mir_narrow_name(c, name)), name) << text;
  }
  EXPECT_EQ(mir_interned_name(c, "y"), c->to_T("y")) << "a narrow name not interned before";
}

TYPED_TEST(SymbolTableTest, AnInnerEntryHidesTheOuterOneUntilPopped) {
  auto* outer = this->push_local("x", mir_symbol_variable, 1);
  outer->use_count = 3;
  outer->first_use_position = 17;
  variable_node* inner_variable = mps_new_variable(this->w.ir(), "x");
  _symbol_entry_T<TypeParam> inner{};
  const TypeParam* x = this->w.name("x");
  // x is already in the table, so its slot is passed and the outer entry becomes the shadowed one.
  // The tests pass null where the name is new.
  mps_push_variable(this->w.context, &inner, x, nullptr, inner_variable, mir_symbol_formal_input, 4,
                    mir_symbol_slot(this->w.context, x));
  EXPECT_EQ(this->entry("x"), &inner);
  EXPECT_EQ(inner.shadowed, outer);
  EXPECT_EQ(inner.flags, static_cast<std::uint32_t>(mir_symbol_formal_input));
  EXPECT_EQ(inner.static_level, 4u);
  EXPECT_EQ(inner_variable->references, 2u);

  mps_pop_entry(this->w.context, mir_symbol_slot(this->w.context, x));
  // There are two references to give back: the one the push took, which popping leaves in the
  // record, and the one from making the variable.
  this->w.drop(inner.variable);
  this->w.drop(inner_variable);
  EXPECT_EQ(this->entry("x"), outer);
  EXPECT_EQ(outer->flags, static_cast<std::uint32_t>(mir_symbol_variable));
  EXPECT_EQ(outer->use_count, 3u);
  EXPECT_EQ(outer->first_use_position, 17u);
  EXPECT_EQ(outer->static_level, 1u);
}

// The slot a push returns is the name's cell, whether the name entered the
// table or an outer entry held it; popping from it restores what was there.
TYPED_TEST(SymbolTableTest, PushVariableReturnsTheNamesSlot) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  const TypeParam* y = this->w.name("y");
  variable_node* v = mps_new_variable(this->w.ir(), "y");
  _symbol_entry_T<TypeParam> first{};
  _symbol_entry_T<TypeParam> second{};
  _symbol_entry_T<TypeParam>** slot = mps_push_variable(c, &first, y, nullptr, v, 0, 1, nullptr);
  EXPECT_EQ(slot, mir_symbol_slot(c, y)) << "a name new to the table";
  // Another name enters the table between the two pushes of y, and y's slot must still be the same
  // cell afterwards.
  _symbol_entry_T<TypeParam>* z_entry = this->push_local("z", mir_symbol_variable, 1);
  EXPECT_EQ(mps_push_variable(c, &second, y, nullptr, v, 0, 2, mir_symbol_slot(c, y)), slot) << "a hidden name";
  EXPECT_EQ(*slot, &second);

  EXPECT_EQ(mps_pop_entry(c, slot), &second);
  EXPECT_EQ(this->entry("y"), &first);
  // With the last entry for y gone the name leaves the table, so the slot is not used after this.
  EXPECT_EQ(mps_pop_entry(c, slot), &first);
  EXPECT_EQ(this->entry("y"), nullptr);
  EXPECT_EQ(this->entry("z"), z_entry);
  // One variable served both entries, which makes three references: one for each push and one from
  // its making.
  this->w.drop(second.variable);
  this->w.drop(first.variable);
  this->w.drop(v);
}

// A read keeps its name's text in the entry; storage pushed again for
// another name starts without it, so no read names b by a's text.
TYPED_TEST(SymbolTableTest, AnEntryPushedAgainKeepsNoTextOfItsLastName) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  variable_node* a = mps_new_variable(this->w.ir(), "a");
  variable_node* b = mps_new_variable(this->w.ir(), "b");
  _symbol_entry_T<TypeParam> e{};
  mps_push_variable(c, &e, this->w.name("a"), nullptr, a, 0, 1, nullptr);
  EXPECT_EQ(e.name_text, nullptr);
  // The first call stores the text in the entry's `name_text`; the second finds it there and
  // returns the same constant.
  _constant* a_text = c->name_texts.text_of("a", &e.name_text);
  EXPECT_EQ(e.name_text, a_text);
  EXPECT_EQ(c->name_texts.text_of("a", &e.name_text), a_text);
  mps_pop_entry(c, mir_symbol_slot(c, this->w.name("a")));
  this->w.drop(e.variable);

  // The same record is used again without being cleared by the test, so the push itself has to
  // reset `name_text`.
  mps_push_variable(c, &e, this->w.name("b"), nullptr, b, 0, 1, nullptr);
  EXPECT_EQ(e.name_text, nullptr);
  const _constant* b_text = c->name_texts.text_of("b", &e.name_text);
  EXPECT_EQ(std::string(b_text->value.string.chars, b_text->value.string.length), "b");
  mps_pop_entry(c, mir_symbol_slot(c, this->w.name("b")));
  this->w.drop(e.variable);
  this->w.drop(a);
  this->w.drop(b);
}

// Shows the difference from `mps_push_variable`: the name is not entered in the table and the
// variable's count stays 1, so a single drop ends it. Old contents are overwritten, as the use
// count going from 9 to 0 shows.
TYPED_TEST(SymbolTableTest, PushEntryFillsOnlyTheCallersRecord) {
  variable_node* v = mps_new_variable(this->w.ir(), "f");
  _symbol_entry_T<TypeParam> e{};
  e.use_count = 9;
  mps_push_entry(this->w.context, &e, this->w.name("f"), nullptr, v, nullptr, mir_symbol_function, 2, nullptr);
  EXPECT_EQ(this->entry("f"), nullptr);
  EXPECT_EQ(v->references, 1u);
  EXPECT_EQ(e.variable, v);
  EXPECT_EQ(e.use_count, 0u);
  EXPECT_EQ(e.static_level, 2u);
  this->w.drop(v);
}

TYPED_TEST(SymbolTableTest, StaticLevels) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  struct Step {
    const char* what;
    void (*apply)(_M_to_IR_T<TypeParam>*);
    unsigned strict;
    unsigned inner;
  };
  // The steps build on one another in one context. The inner level is the strict level plus the
  // offset: 5 + 0, 5 + 1, 5 + 2, then 6 + 2 inside a function scope and 5 + 2 after it. Setting up
  // again clears the offset too, or the last inner level would be 2 and not 0.
  const Step steps[] = {
      {"set up at 5", [](auto* c) { mps_initialize_static_levels(c, 5); }, 5, 5},
      {"an anonymous function's inputs", [](auto* c) { c->inner_level_offset += 1; }, 5, 6},
      {"its body", [](auto* c) { c->inner_level_offset += 1; }, 5, 7},
      {"a function scope inside", [](auto* c) { mps_bump_M_static_level(c, 1); }, 6, 8},
      {"and out", [](auto* c) { mps_bump_M_static_level(c, -1); }, 5, 7},
      {"set up again", [](auto* c) { mps_initialize_static_levels(c, 0); }, 0, 0},
  };
  for (const Step& s : steps) {
    s.apply(c);
    EXPECT_EQ(mps_M_static_level_strict(c), s.strict) << s.what;
    EXPECT_EQ(mps_M_static_level_loose(c), s.strict) << s.what;
    EXPECT_EQ(mps_inner_static_level(c), s.inner) << s.what;
  }
}

TYPED_TEST(SymbolTableTest, TheScopeExitRestoresWhatTheLocalsHid) {
  auto* outer = this->push_local("x", mir_symbol_variable, 0);
  _variable_list inner{};
  mps_initialize_variable_list(this->w.ir(), &inner, 1);
  const TypeParam* x = this->w.name("x");
  const TypeParam* y = this->w.name("y");
  mps_push_new_local(this->w.context, x, mir_symbol_variable, 1, &inner, mir_symbol_slot(this->w.context, x));
  _symbol_entry_T<TypeParam>* ye =
      mps_push_new_local(this->w.context, y, mir_symbol_variable, 1, &inner, mir_symbol_slot(this->w.context, y));
  // The entry for y now owns a constant as well as a variable, so the scope exit has both to
  // release.
  ye->constant = mps_copy_constant(this->w.types(), this->w.context->load_constant);
  EXPECT_EQ(inner.count, 2u);
  release_scope_variables(this->w.context, &inner);
  EXPECT_EQ(this->entry("x"), outer);
  EXPECT_EQ(this->entry("y"), nullptr);
}

TYPED_TEST(SymbolTableTest, AFunctionListOutgrowsItsRoomKeepingItsEntries) {
  _called_M_function_entries_T<TypeParam> list{0, 0, nullptr};
  mir_start_function_list(&list);
  this->w.context->function_list = &list;
  std::vector<_symbol_entry_T<TypeParam>*> made;
  // Two more than the list's built-in room, so that it has to move its entries elsewhere while it
  // is being filled.
  const std::uint32_t count = _called_M_function_entries_T<TypeParam>::room_entries + 2;
  for (std::uint32_t i = 0; i < count; ++i) {
    _constant* procedure = nullptr;
    const std::string name = "f" + std::to_string(i);
    // The new entry is added to the list the context points at, which is why `function_list` is
    // set before the loop. The loop after it checks that moving kept the entries and their order.
    made.push_back(mps_new_function_entry(&procedure, this->w.context, this->w.name(name.c_str())));
  }
  ASSERT_EQ(list.count, made.size());
  EXPECT_NE(list.entries, list.room);
  for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(list.entries[i], made[i]) << i;
  release_function_entries(this->w.context, &list);
  // The list is local to the test, so the context must let go of it.
  this->w.context->function_list = nullptr;
  EXPECT_EQ(this->entry("f0"), nullptr);
  EXPECT_EQ(this->entry("f9"), nullptr);
}

TYPED_TEST(SymbolTableTest, FunctionEntriesWithoutVariableLeaveWithTheirList) {
  _called_M_function_entries_T<TypeParam> list{4, 0, nullptr};
  list.entries = mir_allocate_array<_symbol_entry_T<TypeParam>*>(this->w.memory, 4);
  auto* x = this->push_local("x", mir_symbol_variable, 0);
  auto* f = mir_new_entry(this->w.context);
  const TypeParam* name = this->w.name("x");
  // A function entry hiding the variable, pushed by hand.
  mps_push_entry(this->w.context, f, name, nullptr, nullptr,
                 mps_copy_constant(this->w.types(), this->w.context->save_constant), mir_symbol_function, 0, x);
  *mir_symbol_slot(this->w.context, name) = f;
  list.entries[list.count++] = f;
  release_function_entries(this->w.context, &list);
  EXPECT_EQ(list.entries, nullptr);
  EXPECT_EQ(this->entry("x"), x);
}

TYPED_TEST(SymbolTableTest, AnEntryLeavesItsStackWhereverItStands) {
  auto* bottom = this->push_local("x", mir_symbol_variable, 0);
  auto* middle = this->push_local("x", mir_symbol_variable, 1);
  auto* top = this->push_local("x", mir_symbol_variable, 2);
  // Removing an entry from the middle joins its neighbours and leaves the slot on the top one. The
  // removed record is not freed, which is what allows it to be linked in again.
  mir_unlink_entry(this->w.context, middle);
  EXPECT_EQ(this->entry("x"), top);
  EXPECT_EQ(top->shadowed, bottom);
  // Linked again for the fixture's scope exit, which pops the three in turn.
  top->shadowed = middle;
}

}  // namespace
