// The statement an spmd block becomes, the names and serial numbers of its
// generated functions, the ways of the shared statement driver, and
// allocation failure at every step of a lowering.
#include <gtest/gtest.h>

#include "parallel/spmd/spmd_transformer.h"
#include "tests/parallel/spmd_world.h"

namespace {

using spmdtest::raise_of;
using spmdtest::spmd_world;

template <class T>
class SpmdTransformerTest : public ::testing::Test {
 protected:
  spmd_world<T> s;
  // The body's anonymous functions: none in these blocks.
  _variable_list body_variables{};
  _term_list body_definitions{};
  _variable_list* variables = &body_variables;
  _term_list* definitions = &body_definitions;

  void SetUp() override {
    mps_initialize_variable_list(s.ir(), &body_variables, 0);
    mps_initialize_term_list(s.ir(), &body_definitions, 0);
  }
  void TearDown() override {
    mps_delete_variable_list(s.ir(), &body_variables);
    mps_delete_term_list(s.ir(), &body_definitions);
  }

  // Lowers the block IR `block` with the argument IR `args` and prints the
  // replacement statement.
  std::string lower(const char* block_text, std::initializer_list<const char*> arg_texts, unsigned long start = 3,
                    unsigned long end = 30) {
    ProtectTerm block(s.ir(), s.read(block_text));
    auto args = s.arguments(arg_texts);
    return s.print_and_drop(mps_convert_spmd(s.context(), block, *args, start, end, &variables, &definitions),
                            mps_unparse_positions);
  }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(SpmdTransformerTest, Widths);

TYPED_TEST(SpmdTransformerTest, TheBlockBecomesACallOfDoSpmdFeval) {
  auto& s = this->s;
  ProtectTerm block(s.ir(), s.read("(= y ([M-function plus] (@ x) 1))"));
  auto args = s.arguments({"(@ n)", "4"});
  term_node* statement = mps_convert_spmd(s.context(), block, *args, 3, 30, &this->variables, &this->definitions);
  // Not displayed, whatever the statement's separator; the arguments moved
  // into the call.
  EXPECT_EQ(s.print(statement, mps_unparse_positions),
            "(=ans:3 ans:3 ([M-ans-function do_spmd_feval%1]:3 (@:0 n:0):0 4:0):3):3");
  EXPECT_FALSE(args->owns);
  EXPECT_EQ(args->list.terms[0], nullptr);
  EXPECT_FALSE(block.owns) << "a single statement is taken whole";
  EXPECT_EQ(this->s.registered(), "get_f%0 assign_outputs%1 do_spmd_feval%1");
  EXPECT_EQ(s.called(), "_class_dot_paren _workspace_transparency assign_outputs%1 cell do_spmd_feval%1 get_f%0 "
                        "isempty not spmd_feval");
  s.w.drop(statement);

  // Without arguments, without inputs and outputs.
  EXPECT_EQ(this->lower("([M-ans-function disp] 'hi')", {}), "(=ans:3 ans:3 ([M-ans-function do_spmd_feval%2]:3):3):3");
  const std::string evaluator = s.print(s.support_definitions.terms[3]);
  EXPECT_NE(evaluator.find("([M-ans-function spmd_feval] (@ f) (function-to-mxarray [M-procedure assign_outputs%2]) "
                           "(@ get_outputs) (@ unpack_inputs) (@ initial_outputs) (@ inputs))"),
            std::string::npos)
      << evaluator;
  EXPECT_EQ(evaluator.rfind("(lambda () ", 0), 0u) << "do_spmd_feval has no inputs";
}

// Each lowering adds one file-level function: a second block's names carry
// the serial numbers after the first's. Names made while a function is
// being translated are prefixed by it, except those of file-level get_f.
TYPED_TEST(SpmdTransformerTest, NamesAndSerialNumbers) {
  this->lower("(= x 1)", {});
  this->lower("(= x 1)", {});
  EXPECT_EQ(this->s.registered(),
            "get_f%0 get_f%1 assign_outputs%1 do_spmd_feval%1 assign_outputs%2 do_spmd_feval%2");

  spmd_world<TypeParam> inside;
  for (int i = 0; i < 4; ++i) {
    mps_fill_variable_list(inside.ir(), &inside.generated_variables, mps_new_variable(inside.ir(), "previous"));
  }
  _function_frame_T frame{inside.variable("g"), nullptr};
  inside.context()->function_frame = &frame;
  ProtectTerm block(inside.ir(), inside.read("(= y (@ x))"));
  auto args = inside.arguments({});
  SpmdTransformer_T<TypeParam> transformer(inside.context(), block, *args, 3, 30, nullptr, nullptr, nullptr);
  term_node* statement = transformer.Transform();
  EXPECT_EQ(inside.print(statement), "(=ans ans ([M-ans-function g/do_spmd_feval%5]))");
  inside.w.drop(statement);
  EXPECT_EQ(inside.registered(),
            "previous previous previous previous get_f%4 g/assign_outputs%5 g/do_spmd_feval%5");
  const std::string get_f = inside.print(inside.generated_definitions.terms[0]);
  for (const char* nested : {"get_f%4/unpack_inputs%4", "get_f%4/body%4", "get_f%4/get_outputs%4", "resolve_ref%4"}) {
    EXPECT_NE(get_f.find(nested), std::string::npos) << nested;
  }
  EXPECT_EQ(inside.context()->function_frame, &frame);
  inside.context()->function_frame = nullptr;
}

// A script's block is evaluated from its text where the script runs: it is
// not analysed, so what the analysis would refuse passes, and nothing is
// generated. A P-coded script has no text to evaluate.
TYPED_TEST(SpmdTransformerTest, ScriptsEvaluateTheStatementText) {
  auto& s = this->s;
  _M_to_IR_T<TypeParam>* c = s.context();
  const auto source = mfetest::widen<TypeParam>("x = 1; spmd, global g; end");
  const auto file = mfetest::widen<TypeParam>("script.m");
  c->source_text = source.c_str();
  c->source_length = source.size();
  c->file_name = file.c_str();
  c->is_script_file = true;
  EXPECT_EQ(this->lower("(global 'g'):13", {}, 7, source.size()),
            "(=ans:13 ans:13 ([M-ans-function eval]:7 [mxArray 'spmd, global g; end']:7):7):13");
  EXPECT_EQ(this->s.registered(), "");

  c->is_pcode_file = true;
  ProtectTerm block(s.ir(), s.read("(= y 1)"));
  auto args = s.arguments({});
  const auto r = raise_of([&] { mps_convert_spmd(c, block, *args, 7, 26, &this->variables, &this->definitions); });
  EXPECT_EQ(r.id, "mir_spmd_not_supported_in_pcode_script_files");
  EXPECT_EQ(r.arguments, "script.m | SPMD in ORVANT, \"Limitations\"");
  EXPECT_NE(block.term, nullptr) << "the block stays the caller's";

  // Outside scripts the analysis runs.
  c->is_script_file = false;
  c->is_pcode_file = false;
  EXPECT_EQ(raise_of([&] { this->lower("(global:13 'g')", {}, 7, source.size()); }).id, "mir_error_spmd_global");
}

// Running out of memory at any allocation of a lowering raises nomem and
// leaks nothing (the world checks every IR object and block at its end).
TYPED_TEST(SpmdTransformerTest, AllocationFailureLeaksNothing) {
  bool finished = false;
  long n = 1;
  for (; !finished; ++n) {
    ASSERT_LT(n, 20000);
    spmd_world<TypeParam> world;
    _M_to_IR_T<TypeParam>* c = world.context();
    _function_frame_T frame{world.variable("g"), nullptr};
    c->function_frame = &frame;
    const std::uint32_t level = c->static_level;
    ProtectTerm block(world.ir(), world.read("(; (= x ([M-function plus] (@ a) 1)) (= y (@ x)) (=ans ans 2))"));
    auto args = world.arguments({"(@ n)"});
    _variable_list body_variables{};
    _term_list body_definitions{};
    _variable_list* variables = &body_variables;
    _term_list* definitions = &body_definitions;
    ut_mem_fail_nth(world.w.memory, n);
    try {
      term_node* statement = mps_convert_spmd(c, block, *args, 3, 30, &variables, &definitions);
      finished = true;
      world.w.drop(statement);
    } catch (const fl::except::IMsgIDException& e) {
      EXPECT_EQ(e.GetID(), m2irtest::id_of("nomem")) << "allocation " << n;
    }
    ut_mem_fail_nth(world.w.memory, 0);
    EXPECT_EQ(c->function_frame, &frame) << "allocation " << n;
    EXPECT_EQ(c->static_level, level) << "allocation " << n;
    EXPECT_EQ(world.generated_variables.count, world.generated_definitions.count) << "allocation " << n;
    EXPECT_EQ(world.support_variables.count, world.support_definitions.count) << "allocation " << n;
    c->function_frame = nullptr;
    if (this->HasFailure()) break;
  }
  EXPECT_GT(n, 20) << "each of the lowering's allocations was failed once";
}

}  // namespace
