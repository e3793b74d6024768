// The spmd analyser: a block's inputs, outputs and clones, sorted by name,
// the argument expressions' reads, and the refusal of an `ans` read before
// the block assigns it.
#include <gtest/gtest.h>

#include "tests/parallel/spmd_world.h"

namespace {

using spmdtest::names;
using spmdtest::raise_of;
using spmdtest::spmd_world;

template <class T>
class SpmdAnalyzerTest : public ::testing::Test {
 protected:
  spmd_world<T> s;
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(SpmdAnalyzerTest, Widths);

struct analysis_case {
  const char* block;
  std::initializer_list<const char*> args;
  const char* inputs;
  const char* outputs;
  const char* cloned;
  const char* name_inputs;
};

const analysis_case analysis_cases[] = {
    // Assigned before any read: outputs only.
    {"(; (= x 1) (= y (@ x)))", {}, "", "x y", "x y", ""},
    // Read, then assigned: an input and an output with one clone.
    {"(= x ([M-function plus] (@ x) 1))", {}, "x", "x", "x", "x"},
    // Sorted by name whatever order the block assigns them in.
    {"(; (= b 1) (= a 2) (= c (@ d)))", {}, "d", "a b c", "a b c d", "d"},
    // An ans the block assigns first is its own: neither output nor clone.
    {"(; (=ans ans ([M-ans-function rand])) (= y (@ ans)))", {}, "", "y", "y", ""},
    {"(; (=ans ans 1) (=ans ans 2))", {}, "", "", "", ""},
    // No variables at all.
    {"(; ([M-ans-function disp] 'hi'))", {}, "", "", "", ""},
    // A read inside a branch and an assignment there: input and output.
    {"(if-elseif-else (@ c) (lambda () (= x (@ z))))", {}, "c z", "x", "c x z", "c z"},
    // spmd (n): what the arguments read names the functions only.
    {"(= y 1)", {"(@ n)"}, "", "y", "y", "n"},
    {"(= y (@ a))", {"(@ n)", "([M-function plus] (@ m) 1)"}, "a", "y", "a y", "a m n"},
    // An argument that reads what the block assigns at its top level first.
    {"(= n 1)", {"(@ n)"}, "", "n", "n", ""},
};

TYPED_TEST(SpmdAnalyzerTest, InputsOutputsAndClonesOfABlock) {
  for (const analysis_case& c : analysis_cases) {
    SCOPED_TRACE(c.block);
    ProtectTerm block(this->s.ir(), this->s.read(c.block));
    auto args = this->s.arguments(c.args);
    auto a = this->s.analyse(block.term, *args);
    EXPECT_EQ(names(a->inputs), c.inputs);
    EXPECT_EQ(names(a->outputs), c.outputs);
    EXPECT_EQ(names(a->cloned), c.cloned);
    EXPECT_EQ(names(a->name_inputs), c.name_inputs);
    EXPECT_EQ(a->num_inputs, a->inputs.size());
    EXPECT_EQ(a->num_outputs, a->outputs.size());
    EXPECT_EQ(a->num_name_inputs, a->name_inputs.size());
    EXPECT_EQ(a->num_cloned, a->clone_map.size());
    for (variable_node* v : a->cloned) {
      variable_node* clone = a->clone_map.CloneOf(v);
      ASSERT_NE(clone, nullptr);
      EXPECT_NE(clone, v);
      EXPECT_EQ(clone->name, v->name);
      EXPECT_EQ(clone->annotation, v->annotation);
    }
    for (variable_node* v : a->inputs) EXPECT_NE(a->clone_map.CloneOf(v), nullptr);
    for (variable_node* v : a->outputs) EXPECT_NE(a->clone_map.CloneOf(v), nullptr);
  }
}

// Two variables of one name keep the order in which the block first names
// them, not the order of their addresses.
TYPED_TEST(SpmdAnalyzerTest, VariablesOfOneNameKeepTheirOrderOfAppearance) {
  _ir_context* ir = this->s.ir();
  const char* x = this->s.reader->narrow_name("x");
  variable_node* first = mps_new_variable(ir, x);
  variable_node* second = mps_new_variable(ir, x);
  this->s.reader->bind("x1", first);
  this->s.reader->bind("x2", second);
  for (const char* text : {"(; (= x1 1) (= x2 (@ y)))", "(; (= x2 (@ y)) (= x1 1))"}) {
    SCOPED_TRACE(text);
    ProtectTerm block(ir, this->s.read(text));
    auto args = this->s.arguments({});
    auto a = this->s.analyse(block.term, *args);
    ASSERT_EQ(a->outputs.size(), 2u);
    variable_node* seen_first = std::string(text).find("x1") < std::string(text).find("x2") ? first : second;
    EXPECT_EQ(a->outputs[0], seen_first);
    EXPECT_EQ(a->cloned[0], seen_first);
    EXPECT_EQ(names(a->cloned), "x x y");
  }
  mps_delete_variable(ir, first);
  mps_delete_variable(ir, second);
}

// Every ans the block assigns is its own, also when the block holds two
// distinct variables of that name (as nested scopes give): none of them is
// an output or cloned, wherever it stands among the others.
TYPED_TEST(SpmdAnalyzerTest, EveryAnsTheBlockAssignsIsDropped) {
  _ir_context* ir = this->s.ir();
  const char* ans = this->s.reader->narrow_name("ans");
  variable_node* first = mps_new_variable(ir, ans);
  variable_node* second = mps_new_variable(ir, ans);
  this->s.reader->bind("ans1", first);
  this->s.reader->bind("ans2", second);
  for (const char* text : {"(; (=ans ans1 1) (= a 1) (=ans ans2 2) (= b 2))",
                           "(; (= b 2) (=ans ans2 2) (=ans ans1 1) (= a (@ ans2)))",
                           "(; (=ans ans1 1) (=ans ans2 2) (= a (@ ans1)) (= b (@ ans2)))"}) {
    SCOPED_TRACE(text);
    ProtectTerm block(ir, this->s.read(text));
    auto args = this->s.arguments({});
    auto a = this->s.analyse(block.term, *args);
    EXPECT_EQ(names(a->inputs), "");
    EXPECT_EQ(names(a->outputs), "a b");
    EXPECT_EQ(names(a->cloned), "a b");
    EXPECT_EQ(a->clone_map.CloneOf(first), nullptr);
    EXPECT_EQ(a->clone_map.CloneOf(second), nullptr);
  }
  mps_delete_variable(ir, first);
  mps_delete_variable(ir, second);
}

// A block that reads ans before assigning it would need the caller's ans.
TYPED_TEST(SpmdAnalyzerTest, AnsReadFirstIsRefusedAtTheStatement) {
  _M_to_IR_T<TypeParam>* c = this->s.context();
  const auto file = mfetest::widen<TypeParam>("f.m");
  const auto source = mfetest::widen<TypeParam>("x = 1;\nspmd\n y = ans;\nend\n");
  c->file_name = file.c_str();
  c->source_text = source.c_str();
  c->source_length = source.size();
  for (const char* text : {"(= y (@ ans))", "(; (= y (@ ans)) (=ans ans 1))", "(= y ([M-function plus] (@ ans) 1))"}) {
    SCOPED_TRACE(text);
    ProtectTerm block(this->s.ir(), this->s.read(text));
    auto args = this->s.arguments({});
    const auto r = raise_of([&] { this->s.analyse(block.term, *args, 7, 25); });
    EXPECT_EQ(r.id, "mir_spmd_ans_not_supported");
    EXPECT_EQ(r.arguments, "File: f.m Line: 2 Column: 1\n | SPMD in ORVANT, \"Limitations\"");
  }
  // In the argument expressions ans is no input, so it is not refused.
  ProtectTerm block(this->s.ir(), this->s.read("(= y 1)"));
  auto args = this->s.arguments({"(@ ans)"});
  auto a = this->s.analyse(block.term, *args);
  EXPECT_EQ(names(a->name_inputs), "ans");
}

}  // namespace
