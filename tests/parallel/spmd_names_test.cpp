// Generated spmd names, the rewriting of a block to its clones, the
// enclosing-function guard and the definition of a generated function.
#include <gtest/gtest.h>

#include "m2ir/formal_lists.h"
#include "m2ir/generated_names.h"
#include "parallel/spmd/spmd_function_definition.h"
#include "tests/parallel/spmd_world.h"

namespace {

using spmdtest::spmd_world;

// Checks the pieces from which the generated spmd functions are built, each by itself. The first
// test makes names from an analysis, whose inputs, source range and current serial number decide
// the text. The others swap a block's variables for their clones, enter and leave a function with
// a scoped guard, and wrap a body into a full definition from lists of inputs and outputs. They
// share the world of the fixture, so whatever a test changes in the context holds for the rest of
// that test.
template <class T>
class SpmdNamesTest : public ::testing::Test {
 protected:
  spmd_world<T> s;
  const T* name(const char* text) { return s.w.name(text); }
  std::string narrow(const T* text) { return std::string(s.context()->to_narrow(text)); }
  // Makes the serial number of generated names `n`.
  void generated(unsigned n) {
    // The serial number is the length of this list, so it can only be raised: a smaller n than the
    // current count changes nothing.
    while (s.generated_variables.count < n) {
      mps_fill_variable_list(s.ir(), &s.generated_variables, mps_new_variable(s.ir(), "previous"));
    }
  }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(SpmdNamesTest, Widths);

TYPED_TEST(SpmdNamesTest, ShortAndDescriptiveNames) {
  auto& s = this->s;
  _M_to_IR_T<TypeParam>* c = s.context();
  // The spmd keyword starts at offset 7, after "x = 0; ". That offset and the length of the source
  // are the range given to analyse below, and the long names end with exactly this piece of text.
  const auto source = mfetest::widen<TypeParam>("x = 0; spmd (n), x = a + b; end");
  c->source_text = source.c_str();
  c->source_length = source.size();
  this->generated(3);
  ProtectTerm block(s.ir(), s.read("(= x ([M-function plus] (@ a) (@ b)))"));
  auto args = s.arguments({"(@ n)"});
  auto a = s.analyse(block.term, *args, 7, source.size());
  const TypeParam* body = this->name("body");

  EXPECT_EQ(this->narrow(a->GenFuncName(this->name("get_f"), false)), "get_f%3");
  // The descriptive form needs both the flag and statement-goal mode; with either one missing the
  // name is just the base and the serial.
  EXPECT_EQ(this->narrow(a->GenFuncName(body, true)), "body%3") << "short outside statement-goal mode";
  c->statement_goal_mode = true;
  EXPECT_EQ(this->narrow(a->GenFuncName(body, false)), "body%3");
  // The list in parentheses holds what the block and the arguments read, here a and b from the
  // block and n from the argument. x is only assigned, so it is left out.
  EXPECT_EQ(this->narrow(a->GenFuncName(body, true)), "body%3(a,b,n)spmd (n), x = a + b; end");
  // Pointers are compared here, not texts: asking twice must give the same stored string.
  EXPECT_EQ(a->GenFuncName(body, true), a->GenFuncName(body, true)) << "interned";
  // The serial is read when a name is made, not when the block is analysed, so the same analysis
  // now gives 12 instead of 3.
  this->generated(12);
  EXPECT_EQ(this->narrow(a->GenFuncName(this->name("get_outputs"), true)),
            "get_outputs%12(a,b,n)spmd (n), x = a + b; end");
  // Without source text the name ends after its parameter list.
  c->source_text = nullptr;
  EXPECT_EQ(this->narrow(a->GenFuncName(body, true)), "body%12(a,b,n)");

  ProtectTerm empty(s.ir(), s.read("(= y 1)"));
  auto no_args = s.arguments({});
  auto b = s.analyse(empty.term, *no_args, 7, source.size());
  // The source text is put back only after b was analysed, yet it appears in the name: it too is
  // read when the name is made. With no reads at all the parentheses stay, but empty.
  c->source_text = source.c_str();
  EXPECT_EQ(this->narrow(b->GenFuncName(body, true)), "body%12()spmd (n), x = a + b; end");
  // A local such as o keeps its plain name, with neither serial nor parameter list, even in
  // statement-goal mode.
  EXPECT_EQ(this->narrow(b->HashName(this->name("o"))), "o");
}

TYPED_TEST(SpmdNamesTest, TheBlockIsRewrittenToItsClones) {
  auto& s = this->s;
  ProtectTerm block(s.ir(), s.read("(; (=ans ans ([M-function f] (@ a))) (= x (@ ans)))"));
  auto args = s.arguments({});
  auto a = s.analyse(block.term, *args);
  variable_node* ans = mps_new_variable(s.ir(), s.reader->narrow_name("ans"));
  // This term was not analysed, so it can hold variables that have no clone. Only variables found
  // in the clone map of the first block may change in it.
  ProtectTerm other(s.ir(), s.read("(; (= x (@ a)) (= y (@ ans)))"));
  a->ReplaceClonedVars(other.term, nullptr);
  a->ReplaceClonedVars(block.term, ans);

  // Follows operand indexes down from the root. Operand 0 is the head, so {1, 2, 1, 1} means the
  // first statement, its value, the first argument of f, and the variable read there, which is a.
  const auto variable_at = [](term_node* t, std::initializer_list<unsigned> path) {
    for (unsigned i : path) t = t->operands[i];
    return t->variable;
  };
  variable_node* clone_a = a->clone_map.CloneOf(s.variable("a"));
  variable_node* clone_x = a->clone_map.CloneOf(s.variable("x"));
  // Both the assignment to ans and the later read of it must get the new variable, or the read
  // would see a different ans.
  EXPECT_EQ(variable_at(block.term, {1, 1}), ans);
  EXPECT_EQ(variable_at(block.term, {1, 2, 1, 1}), clone_a);
  EXPECT_EQ(variable_at(block.term, {2, 1}), clone_x);
  EXPECT_EQ(variable_at(block.term, {2, 2, 1}), ans);
  // Without an ans variable ans stays; a variable of no clone stays too.
  EXPECT_EQ(variable_at(other.term, {1, 1}), clone_x);
  EXPECT_EQ(variable_at(other.term, {1, 2, 1}), clone_a);
  EXPECT_EQ(variable_at(other.term, {2, 1}), s.variable("y"));
  EXPECT_EQ(variable_at(other.term, {2, 2, 1}), s.variable("ans"));
  mps_delete_variable(s.ir(), ans);
}

TYPED_TEST(SpmdNamesTest, AGeneratedFunctionIsTheInnermostWhileItsGuardLives) {
  auto& s = this->s;
  _M_to_IR_T<TypeParam>* c = s.context();
  _function_frame_T outer{s.variable("outer"), nullptr};
  c->function_frame = &outer;
  {
    PushNestingFunction<TypeParam> first(c, s.variable("get_f%0"));
    // Only the innermost function gives the prefix. Inside the second guard the name is inner/f,
    // without get_f%0 or outer before it.
    EXPECT_EQ(this->narrow(mps_make_fname(c, this->name("body%0"))), "get_f%0/body%0");
    {
      PushNestingFunction<TypeParam> second(c, s.variable("inner"));
      EXPECT_EQ(this->narrow(mps_make_fname(c, this->name("f"))), "inner/f");
    }
    EXPECT_EQ(c->function_frame->variable, s.variable("get_f%0"));
  }
  // The guard restores the very frame that was current before it, also when guards are nested.
  EXPECT_EQ(c->function_frame, &outer);
  // outer lives on the stack of this test, while the context belongs to the fixture and outlives
  // it, so the pointer must not stay behind.
  c->function_frame = nullptr;
}

struct definition_case {
  std::initializer_list<const char*> inputs;
  std::initializer_list<const char*> outputs;
  const char* printed;
  const char* inputs_after;
};

const definition_case definition_cases[] = {
    // Neither inputs nor outputs: the run, empty checks and results, no block.
    {{}, {}, "(lambda () (; (call-with-exit (lambda (return%) (nop))) (;) (multiple-values)))", ""},
    // Outputs only: a block that starts them unassigned, no copies.
    {{},
     {"o"},
     "(lambda () ((lambda (o) (; (call-with-exit (lambda (return%) (nop))) (; (validate-output (@ o) 1 "
     "(mxarray-to-int (nargout)) 'o' 'g%0')) (multiple-values (@ o)))) (new UNASSIGNED_mxArray)))",
     "o"},
    // Inputs arrive as formals whose values start the locals, which are copied.
    {{"a", "b"},
     {"x"},
     "(lambda (a#1 b#1) ((lambda (a#2 b#2 x) (; (; (copy-mxarray-argument a#2) (copy-mxarray-argument b#2)) (; "
     "(call-with-exit (lambda (return%) (nop))) (; (validate-output (@ x) 1 (mxarray-to-int (nargout)) 'x' 'g%0')) "
     "(multiple-values (@ x))))) (new a#1) (new b#1) (new UNASSIGNED_mxArray)))",
     "a b x"},
};

TYPED_TEST(SpmdNamesTest, TheDefinitionOfAGeneratedFunction) {
  auto& s = this->s;
  _M_to_IR_T<TypeParam>* c = s.context();
  for (const definition_case& d : definition_cases) {
    SCOPED_TRACE(d.printed);
    std::vector<const TypeParam*> in, out;
    for (const char* n : d.inputs) in.push_back(this->name(n));
    for (const char* n : d.outputs) out.push_back(this->name(n));
    ProtectVariableList inputs(s.ir(), in.size());
    ProtectVariableList outputs(s.ir(), out.size());
    mps_fill_input_output_lists<TypeParam>(c, 1, in.size(), in.data(), &inputs.list, out.size(), out.data(),
                                           &outputs.list);
    variable_node* function = mps_new_function_variable(c, this->name("g%0"), 0);
    term_node* definition;
    {
      PushNestingFunction<TypeParam> nesting(c, function);
      definition = mps_make_function_definition(c, s.read("(nop)"), 1, 2, &inputs.list, &outputs.list, function);
    }
    EXPECT_EQ(s.print(definition), d.printed);
    // The caller's input list now ends with the outputs.
    EXPECT_EQ(spmdtest::names(std::vector<variable_node*>(inputs.list.variables,
                                                          inputs.list.variables + inputs.list.count)),
              d.inputs_after);
    // The appended outputs are the same variables, not copies. With inputs a and b and output x,
    // index 2 of the input list is the x of the output list.
    for (std::uint32_t i = 0; i < outputs.list.count; ++i) {
      EXPECT_EQ(inputs.list.variables[d.inputs.size() + i], outputs.list.variables[i]);
    }
    // The annotation keeps the counts of the signature, not of the grown list: the last case has 2
    // inputs and 1 output, though its input list now holds 3 variables.
    const auto* annotation = static_cast<_M_function_annotation*>(function->source_annotation);
    EXPECT_EQ(annotation->input_count, static_cast<int>(d.inputs.size()));
    EXPECT_EQ(annotation->output_count, static_cast<int>(d.outputs.size()));
    s.w.drop(definition);
    s.w.drop(function);
  }
}

// An input that is no local of its own (a formal-typed variable) is not copied.
TYPED_TEST(SpmdNamesTest, OnlyLocalInputsAreCopied) {
  auto& s = this->s;
  _M_to_IR_T<TypeParam>* c = s.context();
  ProtectVariableList inputs(s.ir(), 2);
  ProtectVariableList outputs(s.ir(), 0);
  // p and q differ only in name and type. Both arrive as formals and start a local, but only q, of
  // the input-output type, gets a copy-mxarray-argument; the type of the variable decides it.
  mps_fill_variable_list(s.ir(), &inputs.list,
                         mps_new_variable_with_annotation(
                             s.ir(), mps_builtin_type(s.w.builtins(), mps_builtin::array_type), "p"));
  mps_fill_variable_list(s.ir(), &inputs.list,
                         mps_new_variable_with_annotation(
                             s.ir(), mps_builtin_type(s.w.builtins(), mps_builtin::input_output_type), "q"));
  variable_node* function = mps_new_function_variable(c, this->name("g%0"), 0);
  term_node* definition = mps_make_function_definition(c, s.read("(nop)"), 1, 2, &inputs.list, &outputs.list, function);
  EXPECT_EQ(s.print(definition),
            "(lambda (p#1 q#1) ((lambda (p#2 q#2) (; (; (copy-mxarray-argument q#2)) (; (call-with-exit (lambda "
            "(return%) (nop))) (;) (multiple-values)))) (new p#1) (new q#1)))");
  s.w.drop(definition);
  s.w.drop(function);
}

}  // namespace
