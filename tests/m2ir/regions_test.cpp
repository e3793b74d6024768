// Evaluating a region of the source, the `ans` of each scope, the tag of a
// function body and the dropping of abandoned definitions.
#include <gtest/gtest.h>

#include <ir/ir_term.h>

#include "m2ir/procedure_constants.h"
#include "m2ir/source_regions.h"
#include "m2ir/symbol_table.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

// Checks, once with char source and once with char16_t, how regions of source become eval calls,
// which `ans` a scope reads, and how function bodies are tagged and definitions dropped. SetUp
// hangs a variable list owned by the fixture on the context, and that list collects the `ans`
// variables the tests cause to be made. The tests compare printed terms or pointers and drop their
// own terms; TearDown then releases the list and the called procedures while the world they belong
// to still exists.
template <class T>
class RegionsTest : public ::testing::Test {
 protected:
  translation_world<T> w;
  _variable_list implicit{};

  void SetUp() override {
    mir_initialize_called_procedures(w.context);
    mps_initialize_variable_list(w.ir(), &implicit, 1);
    w.context->implicit_variables = &implicit;
  }
  void TearDown() override {
    release_scope_variables(w.context, &implicit);
    w.context->called_procedures.clear();
  }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(RegionsTest, Widths);

TYPED_TEST(RegionsTest, ARegionOfTheSourceIsEvaluatedByEval) {
  const std::basic_string<TypeParam> text = mfetest::widen<TypeParam>("x = 1; parfor i=1:2, end");
  // "x = 1; " takes 7 characters, so the region starts at offset 7 and "parfor i=1:2, end" is the
  // remaining 17. The last argument picks the constant: true gives `M-ans-function`, false the
  // plain `M-function`.
  term_node* statement = mps_eval_string_region(this->w.context, text.c_str() + 7, 17, 7, true);
  EXPECT_EQ(this->w.print(statement), "([M-ans-function eval] [mxArray 'parfor i=1:2, end'])");
  EXPECT_EQ(mps_position(statement), 7u);
  // The length alone bounds the region: 0 gives an empty string although the pointer still points
  // at text.
  term_node* value = mps_eval_string_region(this->w.context, text.c_str(), 0, 0, false);
  EXPECT_EQ(this->w.print(value), "([M-function eval] [mxArray ''])");
  EXPECT_EQ(this->w.context->called_procedures.count(), 1u) << "eval is called";
  this->w.drop(statement);
  this->w.drop(value);
}

TYPED_TEST(RegionsTest, TheFunctionConstantsOfEvalAreKeptBesideItsProcedure) {
  // The constants outlive the terms that use them: the next region, and a
  // call of eval in the code, find the same ones.
  _M_to_IR_T<TypeParam>* c = this->w.context;
  const std::basic_string<TypeParam> text = mfetest::widen<TypeParam>("@(x)x+q(x)");
  term_node* value = mps_eval_string_region(c, text.c_str(), text.size(), 0, false);
  term_node* statement = mps_eval_string_region(c, text.c_str(), text.size(), 0, true);
  const _constant* function = mps_head_constant(value);
  const _constant* ans_function = mps_head_constant(statement);
  EXPECT_NE(function, ans_function);
  // Both terms go before eval is asked for again, so neither of them can be what keeps the
  // constant alive.
  this->w.drop(value);
  this->w.drop(statement);
  term_node* again = mps_eval_string_region(c, text.c_str(), text.size(), 0, false);
  EXPECT_EQ(this->w.print(again), "([M-function eval] [mxArray '@(x)x+q(x)'])");
  EXPECT_EQ(mps_head_constant(again), function);
  EXPECT_EQ(mir_call_head_constant_narrow(c, "eval"), function) << "a call of eval shares it";
  EXPECT_EQ(c->called_procedures.count(), 1u);
  this->w.drop(again);
}

TYPED_TEST(RegionsTest, EachBodyHasItsOwnAnsAndEvalInputSharesOne) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  const std::basic_string<TypeParam> file = mfetest::widen<TypeParam>("f.m");
  c->file_name = file.c_str();
  mps_initialize_static_levels(c, 2);
  term_node* a = mps_ans_variable_term(c, 1);
  term_node* b = mps_ans_variable_term(c, 2);
  EXPECT_EQ(a->variable, b->variable) << "one body, one ans";
  c->inner_level_offset = 2;  // inside an anonymous function's body
  term_node* inner = mps_ans_variable_term(c, 3);
  EXPECT_NE(inner->variable, a->variable);
  // The base level 2 plus the offset 2 gives 4, and the entry made at level 2 stays beneath as the
  // shadowed one.
  EXPECT_EQ(mir_symbol_entry(c, c->ans_name)->static_level, 4u);
  EXPECT_EQ(mir_symbol_entry(c, c->ans_name)->shadowed->static_level, 2u);
  // Without a file name every level reads the same ans.
  c->file_name = nullptr;
  // This offset would put the inner level at 6, yet no third `ans` is made: the visible one is
  // returned and the list still counts 2.
  c->inner_level_offset = 4;
  term_node* eval = mps_ans_variable_term(c, 4);
  EXPECT_EQ(eval->variable, inner->variable);
  EXPECT_EQ(this->implicit.count, 2u);
  for (term_node* t : {a, b, inner, eval}) this->w.drop(t);
}

TYPED_TEST(RegionsTest, AFunctionBodyIsTaggedForTheNewerEngine) {
  // The body has position 5 and value 1, printed as `1:5`; the tag and the application around it
  // are at position 0.
  term_node* body = mps_make_int_term(this->w.common(), 5, 1);
  term_node* tagged = mps_tag_function_body_for_tvo(this->w.context, body);
  EXPECT_EQ(this->w.print(tagged, mps_unparse_positions), "(tvo-function-body:0 1:5):0");
  this->w.drop(tagged);
}

TYPED_TEST(RegionsTest, AbandonedDefinitionsAreDeletedAndUncounted) {
  _term_list definitions{};
  mps_initialize_term_list(this->w.ir(), &definitions, 3);
  _term_list* list = &definitions;
  // An empty list must leave the count as it is, here 0, and not take it below.
  mps_destroy_parfor_anonymous_function_defns(this->w.context, &list);
  EXPECT_EQ(this->w.context->anonymous_function_count, 0);
  for (int i = 0; i < 3; ++i) mps_fill_term_list(this->w.ir(), &definitions, mps_make_int_term(this->w.common(), 0, i));
  // The count goes down by the number of definitions dropped, 5 - 3 = 2, and is not reset to 0.
  this->w.context->anonymous_function_count = 5;
  mps_destroy_parfor_anonymous_function_defns(this->w.context, &list);
  EXPECT_EQ(definitions.count, 0u);
  EXPECT_EQ(this->w.context->anonymous_function_count, 2);
  mps_delete_term_list(this->w.ir(), &definitions);
}

}  // namespace
