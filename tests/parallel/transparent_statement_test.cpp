// The driver of the transparent statements: the evaluation form of scripts
// and of statements typed as text, the refusal in P-coded scripts, and the
// transformer everywhere else, with a transformer of the test's own.
#include "parallel/transparent_statement.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/parallel/parfor_world.h"

namespace {

using paralleltest::ir_reader;
using paralleltest::parfor_world;

struct pcode_refused : std::runtime_error {
  pcode_refused() : std::runtime_error("pcode") {}
};

// Counts its uses and returns the int 7, or throws when asked to.
struct test_transformer {
  static inline int made = 0;
  static inline bool fail = false;
  static inline std::uint64_t start = 0, end = 0;
  template <class T>
  test_transformer(_M_to_IR_T<T>* context, term_node*&, int&, std::uint64_t s, std::uint64_t e, _variable_list**,
                   _term_list**, const std::vector<std::basic_string<T>>*)
      : common(context->common_context) {
    ++made;
    start = s;
    end = e;
  }
  term_node* Transform() {
    if (fail) throw std::runtime_error("transform");
    return mps_make_int_constant_term(common, 0, 7);
  }
  template <class T>
  [[noreturn]] static void ThrowPcodeScriptError(_M_to_IR_T<T>*) {
    throw pcode_refused();
  }
  _common_context* common;
};

template <class T>
class TransparentStatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_transformer::made = 0;
    test_transformer::fail = false;
    source = mfetest::widen<T>("x = 1; parfor i=1:3, end");
    w.context->source_text = source.c_str();
    w.context->source_length = source.size();
    w.context->is_pcode_file = false;
    w.context->anonymous_function_count = 5;
    // Two anonymous-function definitions made by the body.
    mps_initialize_term_list(w.ir(), &definitions, 2);
    mps_fill_term_list(w.ir(), &definitions, mps_make_int_constant_term(w.common(), 0, 1));
    mps_fill_term_list(w.ir(), &definitions, mps_make_int_constant_term(w.common(), 0, 2));
    loop = mps_make_int_constant_term(w.common(), 4, 0);
  }
  void TearDown() override {
    mps_delete_term_list(w.ir(), &definitions);
    w.drop(loop);
  }
  std::string convert(std::uint64_t start = 7, std::uint64_t end = 24) {
    _term_list* defs = &definitions;
    int options = 0;
    term_node* result = mps_convert_transparent_stmt<T, test_transformer>(w.context, loop, options, start, end,
                                                                          nullptr, &defs, nullptr);
    std::string text = w.print(result);
    w.drop(result);
    return text;
  }

  parfor_world<T> w;
  std::basic_string<T> source;
  _term_list definitions{};
  term_node* loop = nullptr;
};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(TransparentStatementTest, CharTypes);

TYPED_TEST(TransparentStatementTest, AScriptEvaluatesTheStatementsOwnText) {
  this->w.context->is_script_file = true;
  EXPECT_EQ(this->convert(), "(=ans ans ([M-ans-function eval] [mxArray 'parfor i=1:3, end']))");
  EXPECT_EQ(test_transformer::made, 0);
  EXPECT_EQ(this->definitions.count, 0u);
  EXPECT_EQ(this->w.context->anonymous_function_count, 3);
}

// A script without source text evaluates an empty text rather than read
// what is not there; a region past the end of a text is cut at its end.
TYPED_TEST(TransparentStatementTest, AScriptWithoutSourceTextEvaluatesAnEmptyText) {
  this->w.context->is_script_file = true;
  this->w.context->source_text = nullptr;
  EXPECT_EQ(this->convert(), "(=ans ans ([M-ans-function eval] [mxArray '']))");
  EXPECT_EQ(test_transformer::made, 0);
  EXPECT_EQ(this->definitions.count, 0u);
  this->w.context->source_text = this->source.c_str();
  EXPECT_EQ(this->convert(30, 40), "(=ans ans ([M-ans-function eval] [mxArray '']))");
}

TYPED_TEST(TransparentStatementTest, AScriptFromAPFileIsRefusedAfterItsDefinitionsAreDropped) {
  this->w.context->is_script_file = true;
  this->w.context->is_pcode_file = true;
  EXPECT_THROW(this->convert(), pcode_refused);
  EXPECT_EQ(this->definitions.count, 0u);
  EXPECT_EQ(this->w.context->anonymous_function_count, 3);
}

TYPED_TEST(TransparentStatementTest, AStatementGoalEvaluatesAtZeroUnlessItStartsTheText) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  c->statement_goal_mode = true;
  EXPECT_EQ(this->convert(), "(=ans ans ([M-ans-function eval] [mxArray 'parfor i=1:3, end']))");
  EXPECT_EQ(test_transformer::made, 0);

  // Lowered: at the start of the text, without text, inside a parfor or spmd body.
  const auto lowered = [&](std::uint64_t start) {
    EXPECT_EQ(this->convert(start, 24), "7");
    EXPECT_EQ(test_transformer::made, 1);
    test_transformer::made = 0;
  };
  lowered(0);
  c->source_text = nullptr;
  lowered(7);
  c->source_text = this->source.c_str();
  c->parfor_depth = 1;
  lowered(7);
  c->parfor_depth = 0;
  c->spmd_depth = 1;
  lowered(7);
  c->spmd_depth = 0;
}

TYPED_TEST(TransparentStatementTest, TheEvaluatedRegionLiesAtItsStartAndIsCutAtTheTextsEnd) {
  this->w.context->is_script_file = true;
  term_node* loop_result = nullptr;
  _term_list* defs = &this->definitions;
  int options = 0;
  loop_result = mps_convert_transparent_stmt<TypeParam, test_transformer>(this->w.context, this->loop, options, 7,
                                                                         400, nullptr, &defs, nullptr);
  EXPECT_EQ(this->w.print(loop_result, mps_unparse_positions),
            "(=ans:4 ans:4 ([M-ans-function eval]:7 [mxArray 'parfor i=1:3, end']:7):7):4");
  this->w.drop(loop_result);
}

TYPED_TEST(TransparentStatementTest, AStatementGoalLoweringComplementsTheAnonymousFunctionCount) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  c->statement_goal_mode = true;
  EXPECT_EQ(this->convert(0, 24), "7");
  EXPECT_EQ(static_cast<std::uint32_t>(c->anonymous_function_count), ~5u);
  EXPECT_EQ(this->definitions.count, 2u) << "the transformer's to consume";

  // Not in a file, and not when the lowering fails.
  c->anonymous_function_count = 5;
  c->statement_goal_mode = false;
  EXPECT_EQ(this->convert(0, 24), "7");
  EXPECT_EQ(c->anonymous_function_count, 5);
  c->statement_goal_mode = true;
  test_transformer::fail = true;
  EXPECT_THROW(this->convert(0, 24), std::runtime_error);
  EXPECT_EQ(c->anonymous_function_count, 5);
}

TYPED_TEST(TransparentStatementTest, TheTransformerReceivesTheStatementsSpan) {
  EXPECT_EQ(this->convert(7, 24), "7");
  EXPECT_EQ(test_transformer::start, 7u);
  EXPECT_EQ(test_transformer::end, 24u);
}

}  // namespace
