// The translation context and the front-end contexts: set-up, options,
// annotation, clearing, and set-ups that run out of memory.
#include <gtest/gtest.h>

#include <fl/except.h>

#include "m2ir/front_end_contexts.h"
#include "m2ir/symbol_table.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

template <class T>
class ContextTest : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ContextTest, Widths);

TYPED_TEST(ContextTest, ANewContextHasItsNamesAndNoOptions) {
  translation_world<TypeParam> w;
  _M_to_IR_T<TypeParam>* c = w.context;
  for (int option : {0, 1, 2}) EXPECT_EQ(mps_get_M_to_IR_option(c, option), 0);
  EXPECT_EQ(c->return_name, w.name("return%"));
  EXPECT_EQ(c->ans_name, w.name("ans"));
  EXPECT_EQ(c->import_name, w.name("import"));
  EXPECT_EQ(c->load_name, w.name("load"));
  EXPECT_EQ(c->save_name, w.name("save"));
  EXPECT_EQ(mps_unparse_constant_text(c->type_io_context, c->load_constant), "[M-ans-function load]");
  EXPECT_EQ(mps_unparse_constant_text(c->type_io_context, c->save_constant), "[M-ans-function save]");
  EXPECT_EQ(c->current_import_scope, -1);
  EXPECT_FALSE(c->host_option_flag);
  EXPECT_NE(c->pragma_context_ptr, nullptr);
  EXPECT_EQ(w.contexts->parser, c->parser);
}

TYPED_TEST(ContextTest, OptionsAreStoredAndOthersIgnored) {
  translation_world<TypeParam> w;
  mps_set_M_to_IR_option(w.context, 1, 7);
  mps_set_M_to_IR_option(w.context, 2, -1);
  mps_set_M_to_IR_option(w.context, 3, 5);
  mps_set_M_to_IR_option(w.context, -1, 5);
  EXPECT_EQ(mps_get_M_to_IR_option(w.context, 0), 0);
  EXPECT_EQ(mps_get_M_to_IR_option(w.context, 1), 7);
  EXPECT_EQ(mps_get_M_to_IR_option(w.context, 2), -1);
  EXPECT_EQ(mps_get_M_to_IR_option(w.context, 3), 0);
}

TYPED_TEST(ContextTest, AnnotationIsOneTableHoweverOftenSwitched) {
  translation_world<TypeParam> w;
  mps_enable_constant_string_annotation(w.context);
  _annotation_table* table = w.context->constant_string_annotations;
  ASSERT_NE(table, nullptr);
  mps_enable_constant_string_annotation(w.context);
  EXPECT_EQ(w.context->constant_string_annotations, table);
  mps_disable_constant_string_annotation(w.context);
  EXPECT_EQ(w.context->constant_string_annotations, nullptr);
  mps_disable_constant_string_annotation(w.context);
  // Left on: the clear deletes it (the world checks no block is left).
  mps_enable_constant_string_annotation(w.context);
}

TYPED_TEST(ContextTest, TheDefaultIsVariableKnowsOnlyTheInternedAns) {
  translation_world<TypeParam> w;
  const std::basic_string<TypeParam> copy = mfetest::widen<TypeParam>("ans");
  EXPECT_TRUE(mps_is_variable_default<TypeParam>(w.context, w.name("ans")));
  EXPECT_FALSE(mps_is_variable_default<TypeParam>(w.context, copy.c_str()));
  EXPECT_FALSE(mps_is_variable_default<TypeParam>(w.context, w.name("x")));
}

TYPED_TEST(ContextTest, ClearingTwiceIsHarmless) {
  translation_world<TypeParam> w;
  mps_clear_M_to_IR(w.context);
  EXPECT_EQ(w.context->parser, nullptr);
  EXPECT_EQ(w.context->pragma_context_ptr, nullptr);
  mps_clear_M_to_IR(w.context);
  // The record is set up again over the same host contexts.
  mps_initialize_M_to_IR(w.context, w.memory, utGetWarningContext(), w.types(), w.context->type_io_context,
                         w.builtins(), w.ir(), true);
  EXPECT_NE(w.context->parser, nullptr);
}

TYPED_TEST(ContextTest, NewAndDeleteGiveTheBlocksBack) {
  translation_world<TypeParam> w;
  const long before = ut_mem_live_blocks(w.memory);
  _M_to_IR_T<TypeParam>* c = mps_new_M_to_IR<TypeParam>(w.memory, utGetWarningContext(), w.types(),
                                                        w.context->type_io_context, w.builtins(), w.ir(), false);
  EXPECT_FALSE(c->warnings_enabled);
  mps_delete_M_to_IR(c);
  EXPECT_EQ(ut_mem_live_blocks(w.memory), before);

  _memory_context* memory = ut_new_memory_context();
  auto* contexts = mps_new_M_front_end_contexts<TypeParam>(memory, utGetWarningContext());
  EXPECT_NE(contexts->parser, nullptr);
  EXPECT_FALSE(contexts->M_to_IR.warnings_enabled);
  mps_delete_M_front_end_contexts(contexts);
  EXPECT_EQ(ut_mem_live_blocks(memory), 0);
  ut_delete_memory_context(memory);
}

// Every allocation of a set-up, failed in turn, raises the out-of-memory
// error and leaves no block behind.
TYPED_TEST(ContextTest, ASetUpThatRunsOutOfMemoryLeavesNothing) {
  bool finished = false;
  for (long n = 1; !finished; ++n) {
    ASSERT_LT(n, 10000);
    _memory_context* memory = ut_new_memory_context();
    ut_mem_fail_nth(memory, n);
    try {
      auto* contexts = mps_new_M_front_end_contexts<TypeParam>(memory, utGetWarningContext());
      ut_mem_fail_nth(memory, 0);
      finished = true;
      mps_delete_M_front_end_contexts(contexts);
    } catch (const fl::except::IMsgIDException& e) {
      EXPECT_EQ(e.GetID(), m2irtest::id_of("nomem")) << "allocation " << n;
    }
    EXPECT_EQ(ut_mem_live_blocks(memory), 0) << "allocation " << n;
    ut_delete_memory_context(memory);
  }
}

TYPED_TEST(ContextTest, AContextOverExistingContextsThatRunsOutOfMemoryLeavesNothing) {
  translation_world<TypeParam> w;
  const long before = ut_mem_live_blocks(w.memory);
  bool finished = false;
  for (long n = 1; !finished; ++n) {
    ASSERT_LT(n, 10000);
    ut_mem_fail_nth(w.memory, n);
    try {
      _M_to_IR_T<TypeParam>* c = mps_new_M_to_IR<TypeParam>(w.memory, utGetWarningContext(), w.types(),
                                                            w.context->type_io_context, w.builtins(), w.ir(), true);
      ut_mem_fail_nth(w.memory, 0);
      finished = true;
      mps_delete_M_to_IR(c);
    } catch (const fl::except::IMsgIDException& e) {
      EXPECT_EQ(e.GetID(), m2irtest::id_of("nomem")) << "allocation " << n;
    }
    EXPECT_EQ(ut_mem_live_blocks(w.memory), before) << "allocation " << n;
  }
}

}  // namespace
