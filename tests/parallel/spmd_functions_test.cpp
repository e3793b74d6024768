// The generated functions of an spmd block as printed IR: get_f with its
// nested unpack_inputs, body and get_outputs, assign_outputs and
// do_spmd_feval, their names and serial numbers.
#include <gtest/gtest.h>

#include "tests/parallel/spmd_world.h"

namespace {

using spmdtest::spmd_world;

// Checks the functions an spmd block turns into by printing them and comparing the text. A test
// reads a block, analyses it and has the analysis build the functions, which land in two lists of
// the world: get_f in generated_definitions, the others in support_definitions in the order they
// are made. The helpers find their way into these terms: nested_group locates the three
// definitions inside get_f, and the rest print them, leave them out or cut a definition down to
// its statements. The steps have a fixed order, because making get_f takes the statements out of
// the block that the analysis has read.
template <class T>
class SpmdFunctionsTest : public ::testing::Test {
 protected:
  spmd_world<T> s;

  // The group of get_f's three nested definitions: the values its
  // recursive binding gives.
  term_node* nested_group(term_node* t) { return nested_group(s, t); }
  // Searches depth first, left to right. Operand 0 is the head, so a group of three values has a
  // count of 4. get_f also ends in a multiple-values of its three outputs with that same count,
  // but its operand 1 is a read, (@ f). Only the group has a lambda there, hence the abstraction
  // test. The world is a parameter because the constants compared must come from the world that
  // built the term, which need not be the fixture's.
  static term_node* nested_group(spmd_world<T>& s, term_node* t) {
    if (t == nullptr) return nullptr;
    if (mps_is_abstraction(t)) return nested_group(s, t->body);
    if (!mps_is_application(t)) return nullptr;
    if (mps_head_constant(t) == mps_common_constant(s.w.common(), mps_common::multiple_values) && t->count == 4 &&
        mps_is_abstraction(t->operands[1])) {
      return t;
    }
    for (std::uint32_t i = 0; i < t->count; ++i) {
      if (term_node* found = nested_group(s, t->operands[i])) return found;
    }
    return nullptr;
  }
  std::vector<std::string> nested_definitions(term_node* get_f) { return nested_definitions(s, get_f); }
  // Gives the texts in the order unpack_inputs, body, get_outputs. Without a group the result is
  // empty, so a caller has to check its size before indexing.
  static std::vector<std::string> nested_definitions(spmd_world<T>& s, term_node* get_f) {
    term_node* group = nested_group(s, get_f);
    if (group == nullptr) return {};
    return {s.print(group->operands[1]), s.print(group->operands[2]), s.print(group->operands[3])};
  }
  // get_f printed with its nested definitions left out (as _).
  std::string print_without_nested(term_node* get_f) {
    term_node* group = nested_group(get_f);
    if (group == nullptr) return "no nested group";
    // The operands are taken out only while printing, where a null operand shows as _. They must
    // go back afterwards: the same get_f is searched again by nested_definitions, and nested_group
    // recognises the group by the lambda at operand 1.
    term_node* saved[] = {group->operands[1], group->operands[2], group->operands[3]};
    for (int i = 1; i <= 3; ++i) group->operands[i] = nullptr;
    const std::string printed = s.print(get_f);
    for (int i = 1; i <= 3; ++i) group->operands[i] = saved[i - 1];
    return printed;
  }
  // The statements of a generated function: what its body tag holds.
  static std::string statements_of(spmd_world<T>& s, const term_node* t) {
    // An empty string means that no body tag was found. A body without statements cannot be
    // mistaken for that, since it prints as (;).
    if (t == nullptr) return "";
    if (mps_is_abstraction(t)) return statements_of(s, t->body);
    if (!mps_is_application(t)) return "";
    // The tag holds the statements as its operand 1. Stopping here keeps the argument copies, the
    // locals, the return% exit and the output checks around it out of the result.
    if (mps_head_constant(t) == mps_builtin_constant(s.w.builtins(), mps_builtin::tvo_function_body)) {
      return s.print(t->operands[1]);
    }
    for (std::uint32_t i = 0; i < t->count; ++i) {
      const std::string found = statements_of(s, t->operands[i]);
      if (!found.empty()) return found;
    }
    return "";
  }
};
using Widths = ::testing::Types<char, char16_t>;
// Each test runs for both character widths against the same narrow expected text, so the printed
// IR may not depend on the width.
TYPED_TEST_SUITE(SpmdFunctionsTest, Widths);

// The block of inputs a, b and outputs x, y, with two argument expressions.
TYPED_TEST(SpmdFunctionsTest, TheGeneratedFunctionsOfABlock) {
  auto& s = this->s;
  _M_to_IR_T<TypeParam>* c = s.context();
  const std::uint32_t level = c->static_level;
  // x is assigned before the second statement reads it, so it is an output and no input. That
  // leaves two inputs and two outputs, each numbered 1 and 2 by name in the cells below.
  ProtectTerm block(s.ir(), s.read("(; (= x (@ a)) (= y ([M-function plus] (@ b) (@ x))))"));
  // The arguments are passed on as values: do_spmd_feval receives them as spmd_arg%1 and
  // spmd_arg%2, and neither n nor 3 appears in its text.
  auto args = s.arguments({"(@ n)", "3"});
  auto a = s.analyse(block.term, *args, 4, 9);
  // The analysis above must come first, since this call empties the block. get_f and
  // assign_outputs must both exist before do_spmd_feval, whose statements refer to them by their
  // constants. The last argument, 2, is the number of argument expressions and gives the number of
  // formals.
  _constant* get_f = a->MakeGetF(block);
  _constant* assign_outputs = a->MakeAssignOutputs();
  _constant* do_spmd_feval = a->MakeDoSpmdFeval(get_f, assign_outputs, 2);

  // The serial is the number of generated variables at the time a name is made. get_f sees 0 and
  // raises it to 1; assign_outputs and do_spmd_feval are support functions and do not raise it, so
  // they share the 1.
  EXPECT_EQ(this->s.registered(), "get_f%0 assign_outputs%1 do_spmd_feval%1");
  EXPECT_EQ(s.print(block.term), "(; _ _)") << "the statements moved into body";
  // Building the functions must leave no trace in the context: no generated function stays the
  // current one, and the static level is the one saved above.
  EXPECT_EQ(c->function_frame, nullptr);
  EXPECT_EQ(c->static_level, level);
  ASSERT_EQ(c->function_position_count, 3u);
  // 4 is the start position given to analyse, so the recorded functions point at the spmd
  // statement.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c->function_positions[i], 4u);
  // The names come sorted and once each: cell is listed once although three functions call it.
  // plus is not listed, though the block itself calls it.
  EXPECT_EQ(s.called(),
            "_class_dot_paren _workspace_transparency assign_outputs%1 cell do_spmd_feval%1 get_f%0 isempty not "
            "spmd_feval");

  // get_f: the clones as locals, the three handles as outputs, the nested
  // functions bound as one group.
  EXPECT_EQ(this->print_without_nested(s.generated_definitions.terms[0]),
            "(lambda (inputs#1) ((lambda (inputs#2 f get_outputs unpack_inputs) (; (; (copy-mxarray-argument "
            "inputs#2)) (; (call-with-exit (lambda (return%) ((lambda (a b x y) ((lambda (get_f%0/unpack_inputs%0#1 "
            "get_f%0/body%0#1 get_f%0/get_outputs%0#1) (tvo-function-body (; (= f (function-to-mxarray [M-procedure "
            "get_f%0/body%0])) (= get_outputs (function-to-mxarray [M-procedure get_f%0/get_outputs%0])) (= "
            "unpack_inputs (function-to-mxarray [M-procedure get_f%0/unpack_inputs%0]))))) (letrec (lambda "
            "(get_f%0/unpack_inputs%0#2 get_f%0/body%0#2 get_f%0/get_outputs%0#2) (multiple-values _ _ _))))) (new "
            "UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray)))) (; "
            "(validate-output (@ f) 1 (mxarray-to-int (nargout)) 'f' 'get_f%0') (validate-output (@ get_outputs) 2 "
            "(mxarray-to-int (nargout)) 'get_outputs' 'get_f%0') (validate-output (@ unpack_inputs) 3 (mxarray-to-int "
            "(nargout)) 'unpack_inputs' 'get_f%0')) (multiple-values (@ f) (@ get_outputs) (@ unpack_inputs))))) (new "
            "inputs#1) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray)))");
  // Each definition is printed by itself. The printer adds #1 and #2 only where one printed piece
  // holds several variables of the same name, here the formal resolve_ref%0#1 and the local
  // resolve_ref%0#2. The variables a, b, x, y and inputs belong to the enclosing get_f, so they
  // appear bare.
  const std::vector<std::string> nested = this->nested_definitions(s.generated_definitions.terms[0]);
  ASSERT_EQ(nested.size(), 3u);
  // unpack_inputs: each packed input resolved into its clone, then inputs = [].
  EXPECT_EQ(nested[0],
            "(lambda (resolve_ref%0#1) ((lambda (resolve_ref%0#2) (; (; (copy-mxarray-argument resolve_ref%0#2)) (; "
            "(call-with-exit (lambda (return%) (tvo-function-body (; (M-try-catch (lambda () (= a (indexref '(?)' "
            "(rparen (@ resolve_ref%0#2) (indexref '(?)' (rbrace (rbrace (@ inputs) (int-to-mxarray 1)) "
            "(int-to-mxarray 1))))))) (lambda () (nop))) (M-try-catch (lambda () (= b (indexref '(?)' (rparen (@ "
            "resolve_ref%0#2) (indexref '(?)' (rbrace (rbrace (@ inputs) (int-to-mxarray 2)) (int-to-mxarray 1))))))) "
            "(lambda () (nop))) (= inputs (M-empty)))))) (;) (multiple-values)))) (new resolve_ref%0#1)))");
  // body: a local ans, then the block's statements on the clones.
  EXPECT_EQ(nested[1],
            "(lambda () (; (call-with-exit (lambda (return%) ((lambda (ans) (tvo-function-body (; (=ans ans "
            "([M-ans-function _workspace_transparency] (int-to-mxarray 1))) (= x (@ a)) (= y ([M-function plus] (@ b) "
            "(@ x)))))) (new UNASSIGNED_mxArray)))) (;) (multiple-values)))");
  // get_outputs: the clones of the outputs in a cell row.
  EXPECT_EQ(nested[2],
            "(lambda () ((lambda (o) (; (call-with-exit (lambda (return%) (tvo-function-body (; (= o ([M-function cell] "
            "(int-to-mxarray 1) (int-to-mxarray 2))) (M-try-catch (lambda () (indexassign '(?)' (lbrace o "
            "(int-to-mxarray 1)) (cellhorzcat (list (@ x))))) (lambda () (nop))) (M-try-catch (lambda () (indexassign "
            "'(?)' (lbrace o (int-to-mxarray 2)) (cellhorzcat (list (@ y))))) (lambda () (nop))))))) (; "
            "(validate-output (@ o) 1 (mxarray-to-int (nargout)) 'o' 'get_f%0')) (multiple-values (@ o)))) (new "
            "UNASSIGNED_mxArray)))");
  // assign_outputs: the values received, when not empty, into the real outputs.
  EXPECT_EQ(s.print(s.support_definitions.terms[0]),
            "(lambda (x#1 y#1) ((lambda (x#2 y#2) (; (; (copy-mxarray-argument x#2) (copy-mxarray-argument y#2)) (; "
            "(call-with-exit (lambda (return%) (tvo-function-body (; (if-elseif-else (convert-mxarray-to-bool "
            "([M-function not] ([M-function isempty] (@ x#2)))) (lambda () (= x#3 (indexref '(?)' (rbrace (@ x#2) "
            "(int-to-mxarray 1)))))) (if-elseif-else (convert-mxarray-to-bool ([M-function not] ([M-function isempty] "
            "(@ y#2)))) (lambda () (= y#3 (indexref '(?)' (rbrace (@ y#2) (int-to-mxarray 1)))))))))) (;) "
            "(multiple-values)))) (new x#1) (new y#1)))");
  // do_spmd_feval: the real inputs packed, the real outputs collected, the
  // handles of get_f and the evaluator called with the arguments last.
  EXPECT_EQ(s.print(s.support_definitions.terms[1]),
            "(lambda (spmd_arg%1#1 spmd_arg%2#1) ((lambda (spmd_arg%1#2 spmd_arg%2#2) (; (; (copy-mxarray-argument "
            "spmd_arg%1#2) (copy-mxarray-argument spmd_arg%2#2)) (; (call-with-exit (lambda (return%) ((lambda (inputs "
            "initial_outputs f get_outputs unpack_inputs ans) (tvo-function-body (; (= inputs ([M-function cell] "
            "(int-to-mxarray 1) (int-to-mxarray 2))) (= initial_outputs ([M-function cell] (int-to-mxarray 1) "
            "(int-to-mxarray 2))) (M-try-catch (lambda () (indexassign '(?)' (lbrace inputs (int-to-mxarray 1)) "
            "(cellhorzcat (list ([M-function _class_dot_paren] 'spmdlang' 'packBlockInput' (@ a)))))) (lambda () "
            "(nop))) (M-try-catch (lambda () (indexassign '(?)' (lbrace inputs (int-to-mxarray 2)) (cellhorzcat (list "
            "([M-function _class_dot_paren] 'spmdlang' 'packBlockInput' (@ b)))))) (lambda () (nop))) (M-try-catch "
            "(lambda () (indexassign '(?)' (lbrace initial_outputs (int-to-mxarray 1)) (cellhorzcat (list (@ x))))) "
            "(lambda () (nop))) (M-try-catch (lambda () (indexassign '(?)' (lbrace initial_outputs (int-to-mxarray 2)) "
            "(cellhorzcat (list (@ y))))) (lambda () (nop))) ([M-procedure get_f%0] (result-list f get_outputs "
            "unpack_inputs) (@ inputs)) (=ans ans ([M-ans-function spmd_feval] (@ f) (function-to-mxarray "
            "[M-procedure assign_outputs%1]) (@ get_outputs) (@ unpack_inputs) (@ initial_outputs) (@ inputs) (@ "
            "spmd_arg%1#2) (@ spmd_arg%2#2)))))) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new "
            "UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray)))) (;) "
            "(multiple-values)))) (new spmd_arg%1#1) (new spmd_arg%2#1)))");
  // The position given to analyse is not used for this definition, unlike the recorded positions
  // checked above.
  EXPECT_EQ(mps_position(s.support_definitions.terms[1]), 0u) << "do_spmd_feval stands at position 0";
  // A call head built from the returned constant shows which kind of function constant it is: one
  // that a call statement can use to set ans.
  term_node* call_head = mps_new_constant_term(s.ir(), 0, do_spmd_feval);
  EXPECT_EQ(s.print(call_head), "[M-ans-function do_spmd_feval%1]");
  // The term that refers to the constant is dropped before the constant itself.
  s.w.drop(call_head);
  s.w.drop(do_spmd_feval);
}

// The expected texts are those of statements_of, without formals, locals or output checks. The
// first three belong to the functions nested in get_f, the last to assign_outputs.
struct block_case {
  const char* block;
  const char* unpack_inputs;
  const char* body;
  const char* get_outputs;
  const char* assign_outputs;
};

// In these texts body starts with the _workspace_transparency call and the block's statements are
// spliced in after it, so three statements give a sequence of four and an empty block gives one of
// one. The cell row in get_outputs has as many columns as there are outputs, down to 1 by 0. Since
// printing starts at the statements, the formals are not seen: in assign_outputs x#1 is the local
// and x#2 the real output, which a full print calls x#2 and x#3.
const block_case block_cases[] = {
    // No inputs: unpack_inputs only empties its cell. One statement, not a
    // sequence, follows body's first.
    {"(= x 1)", "(; (= inputs (M-empty)))",
     "(; (=ans ans ([M-ans-function _workspace_transparency] (int-to-mxarray 1))) (= x 1))",
     "(; (= o ([M-function cell] (int-to-mxarray 1) (int-to-mxarray 1))) (M-try-catch (lambda () (indexassign '(?)' "
     "(lbrace o (int-to-mxarray 1)) (cellhorzcat (list (@ x))))) (lambda () (nop))))",
     "(; (if-elseif-else (convert-mxarray-to-bool ([M-function not] ([M-function isempty] (@ x#1)))) (lambda () (= "
     "x#2 (indexref '(?)' (rbrace (@ x#1) (int-to-mxarray 1)))))))"},
    // No outputs: get_outputs makes an empty row, assign_outputs does nothing.
    {"([M-ans-function disp] (@ a))",
     "(; (M-try-catch (lambda () (= a (indexref '(?)' (rparen (@ resolve_ref%0) (indexref '(?)' (rbrace (rbrace (@ "
     "inputs) (int-to-mxarray 1)) (int-to-mxarray 1))))))) (lambda () (nop))) (= inputs (M-empty)))",
     "(; (=ans ans ([M-ans-function _workspace_transparency] (int-to-mxarray 1))) ([M-ans-function disp] (@ a)))",
     "(; (= o ([M-function cell] (int-to-mxarray 1) (int-to-mxarray 0))))", "(;)"},
    // x is read and assigned: one clone, filled by unpack_inputs and read by
    // get_outputs. The block's own ans is body's local.
    {"(; (= x ([M-function f] (@ x))) (=ans ans (@ x)) (= y (@ ans)))",
     "(; (M-try-catch (lambda () (= x (indexref '(?)' (rparen (@ resolve_ref%0) (indexref '(?)' (rbrace (rbrace (@ "
     "inputs) (int-to-mxarray 1)) (int-to-mxarray 1))))))) (lambda () (nop))) (= inputs (M-empty)))",
     "(; (=ans ans ([M-ans-function _workspace_transparency] (int-to-mxarray 1))) (= x ([M-function f] (@ x))) "
     "(=ans ans (@ x)) (= y (@ ans)))",
     "(; (= o ([M-function cell] (int-to-mxarray 1) (int-to-mxarray 2))) (M-try-catch (lambda () (indexassign '(?)' "
     "(lbrace o (int-to-mxarray 1)) (cellhorzcat (list (@ x))))) (lambda () (nop))) (M-try-catch (lambda () "
     "(indexassign '(?)' (lbrace o (int-to-mxarray 2)) (cellhorzcat (list (@ y))))) (lambda () (nop))))",
     "(; (if-elseif-else (convert-mxarray-to-bool ([M-function not] ([M-function isempty] (@ x#1)))) (lambda () (= "
     "x#2 (indexref '(?)' (rbrace (@ x#1) (int-to-mxarray 1)))))) (if-elseif-else (convert-mxarray-to-bool "
     "([M-function not] ([M-function isempty] (@ y#1)))) (lambda () (= y#2 (indexref '(?)' (rbrace (@ y#1) "
     "(int-to-mxarray 1)))))))"},
    // An empty block.
    {"(;)", "(; (= inputs (M-empty)))",
     "(; (=ans ans ([M-ans-function _workspace_transparency] (int-to-mxarray 1))))",
     "(; (= o ([M-function cell] (int-to-mxarray 1) (int-to-mxarray 0))))", "(;)"},
};

TYPED_TEST(SpmdFunctionsTest, TheStatementsOfEachFunctionFollowTheBlock) {
  for (const block_case& c : block_cases) {
    SCOPED_TRACE(c.block);
    // A new world for each case starts the serial numbers at 0 again, which the resolve_ref%0 in
    // the expected texts relies on, and leaves its own get_f as the first generated definition.
    spmd_world<TypeParam> world;
    ProtectTerm block(world.ir(), world.read(c.block));
    auto args = world.arguments({});
    auto a = world.analyse(block.term, *args);
    a->MakeGetF(block);
    a->MakeAssignOutputs();
    // The search must use the world of this case, not the fixture's, and the result must be
    // checked before its operands are read.
    term_node* group = this->nested_group(world, world.generated_definitions.terms[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(this->statements_of(world, group->operands[1]), c.unpack_inputs);
    EXPECT_EQ(this->statements_of(world, group->operands[2]), c.body);
    EXPECT_EQ(this->statements_of(world, group->operands[3]), c.get_outputs);
    // assign_outputs is the first support definition here, because do_spmd_feval is not made.
    EXPECT_EQ(this->statements_of(world, world.support_definitions.terms[0]), c.assign_outputs);
  }
}

}  // namespace
