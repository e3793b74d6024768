// Callbacks on functions, abstractions, variables and loops.

#include "folding/folder/protected_term_list.h"
#include "tests/folding/callbacks/callback_fixture.h"

namespace {

// Exercises callbacks that build or inspect variables, function constants, abstractions and loops,
// along with the guard that owns a term list. Callbacks that leave their arguments alone go
// through the fixture's plain helper, and those that take them go through the "taking" helpers;
// mixing the two up would delete terms twice or leak them. Where a result has to be inspected as a
// node and not as text, the test builds the argument list itself and handles the cleanup.
// Variables come from the shared world and are often compared by pointer, because names alone do
// not identify them.
TEST_F(CallbackTest, GeneratedVariablesAreNamedByTheirPieces) {
  variable_node* x = w.var("x");
  // The first term does not contribute to the name; the pieces start at the second. Here x, 12 and
  // -3 join to "x12-3", and in the last check "tmp" and 0 join to "tmp0" although x comes first.
  term_node* a[4] = {w.v(x), w.v(x), i(12), i(-3)};
  _term_list list{a, 4, 4};
  term_node* t = mps_generate_variable(w.context(), &list);
  EXPECT_STREQ(t->variable->name, "x12-3");
  // The new variable shares the annotation pointer of x but is a node of its own.
  EXPECT_EQ(t->variable->annotation, x->annotation);
  EXPECT_NE(t->variable, x);
  w.drop(t);
  for (term_node* e : a) w.drop(e);
  EXPECT_EQ(call(mps_generate_variable, {w.v(x), w.s("tmp"), i(0)}), "tmp0");
}

TEST_F(CallbackTest, VariablesAreTheSameByNodeNotByName) {
  variable_node* x = w.var("x");
  variable_node* other = w.variable("x");
  w.variables.push_back(other);
  EXPECT_EQ(call(mps_is_same_variable, {w.v(x), w.v(x)}), "true");
  // Both variables are named "x", so a comparison by name would wrongly give true here.
  EXPECT_EQ(call(mps_is_same_variable, {w.v(x), w.v(other)}), "false");
  EXPECT_EQ(call(mps_variable_name, {w.v(x)}), "'x'");
}

TEST_F(CallbackTest, FunctionConstantsOfVariables) {
  variable_node* f = w.var("f");
  EXPECT_EQ(call(mps_make_M_function, {w.v(f)}), "[M-function f]");
  EXPECT_EQ(call(mps_make_M_procedure, {w.v(f)}), "[M-procedure f]");
  // The cast is unchecked and relies on the source annotation of f being a function annotation.
  // The assertion stops the test before a null one is read.
  auto* a = static_cast<_M_function_annotation*>(mps_get_variable_source_annotation(&w.ir, f));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->function_type, 1u);
  EXPECT_EQ(a->input_count, 0);
  // This local hides the fixture's method of the same name for the rest of the test.
  term_node* call = w.call("g", {});
  // The head constant is read out of the application, so the new term has to be built before the
  // application is dropped.
  term_node* g = mps_new_constant_term(&w.ir, 0, mps_head_constant(call));
  w.drop(call);
  EXPECT_EQ(call_taking(mps_M_function2procedure, {g}), "[M-procedure g]");
}

TEST_F(CallbackTest, AbstractionsOverGivenVariables) {
  variable_node* a = w.var("a");
  variable_node* b = w.var("b");
  variable_node* c = w.var("c");
  // The body comes first and the formals follow in order. The body ends up inside the result,
  // which is why the arguments count as taken.
  EXPECT_EQ(call_taking(mps_make_abstraction, {w.read(a), w.v(a), w.v(b)}), "(lambda (a b) (@ a))");
  variable_node* formals[2] = {mps_copy_variable(&w.ir, a), mps_copy_variable(&w.ir, b)};
  term_node* old = mps_new_abstraction(&w.ir, 0, 2, formals, w.read(c));
  // New formals go after the existing ones in argument order, so (a b) plus c, d and e gives (a b
  // c d e). The body is left unchanged, and its read of c now names a formal.
  EXPECT_EQ(call_taking(mps_augment_abstraction_formals, {old, w.v(c), w.v(w.var("d")), w.v(w.var("e"))}),
            "(lambda (a b c d e) (@ c))");
}

TEST_F(CallbackTest, SubstitutionReplacesInPlace) {
  variable_node* a = w.var("a");
  variable_node* b = w.var("b");
  // The arguments are the term to find, its replacement and the term to search. Both reads of a
  // become reads of b, including the one nested in the assignment, while the assignment's target
  // stays b.
  EXPECT_EQ(call_taking(mps_subs_term, {w.read(a), w.read(b), w.seq({w.read(a), w.assign(b, w.read(a))})}),
            "(; (@ b) (= b (@ b)))");
  {
    term_node* args[3] = {w.read(a), w.read(b), w.assign(b, w.read(a))};
    _term_list list{args, 3, 3};
    // The list form returns what follows the first two arguments, so three terms in give one term
    // out.
    _term_list* out = mps_subs_list(w.context(), &list);
    EXPECT_EQ(mps_unparse_term_list_text(&w.type_io, out), "[(= b (@ b))]");
    mps_mem_delete_term_list_CPP(&w.ir, out);
  }
  term_node* args[2] = {w.read(a), w.read(b)};
  _term_list list{args, 2, 2};
  _term_list* out = mps_subs_list(w.context(), &list);
  // With nothing to search the result is an empty list, not null, so it can be read and still has
  // to be deleted.
  EXPECT_EQ(out->count, 0u);
  mps_mem_delete_term_list_CPP(&w.ir, out);
}

TEST_F(CallbackTest, FunctionNamesTakeTheirInputsAndOutputs) {
  variable_node* f = w.var("f");
  // f starts with a function annotation that has no inputs or outputs, so the counts checked below
  // can only come from the callback.
  mps_set_variable_source_annotation(&w.ir, f, mps_new_M_function_annotation(&w.ir, nullptr, 0, nullptr, nullptr, 0, nullptr, 0));
  variable_node* x = w.var("x");
  variable_node* y = w.var("y");
  variable_node* z = w.var("z");
  term_node* outputs = w.app(mps_builtin::element_list, {w.v(y), w.v(z)});
  term_node* inputs = w.app(mps_builtin::element_list, {w.v(x)});
  // Outputs come before inputs in the argument order, and the last argument is handed back as the
  // result.
  EXPECT_EQ(call_taking(mps_annotate_function_name, {w.v(f), outputs, inputs, w.nop()}), "(nop)");
  auto* a = static_cast<_M_function_annotation*>(mps_get_variable_source_annotation(&w.ir, f));
  // The counts are asserted before the arrays are indexed, and the entries are compared by
  // pointer: the annotation must hold these very variable nodes.
  ASSERT_EQ(a->input_count, 1);
  EXPECT_EQ(a->inputs[0], x);
  ASSERT_EQ(a->output_count, 2);
  EXPECT_EQ(a->outputs[1], z);
}

TEST_F(CallbackTest, CopySourceMovesThePosition) {
  term_node* a = w.read(w.var("a"));
  term_node* b = w.nop();
  mps_set_position(b, 33);
  term_node* args[2] = {a, b};
  _term_list list{args, 2, 2};
  term_node* t = mps_copy_source(w.context(), &list);
  // The result is the first term itself with the second one's position, not a copy. Dropping t
  // therefore also disposes of a, and b is left to the callback.
  EXPECT_EQ(t, a);
  EXPECT_EQ(mps_position(t), 33u);
  EXPECT_TRUE(mps_is_application(t));
  w.drop(t);
}

TEST_F(CallbackTest, LoopVariablesAreReadOrWritten) {
  variable_node* i = w.var("i");
  variable_node* k = w.var("k");
  term_node* reads = w.seq({w.assign(w.var("x"), w.read(i)), w.read(k)});
  term_node* writes = w.assign(i, w.int_literal(1));
  EXPECT_TRUE(mps_variable_occurs_in_term(i, reads));
  EXPECT_FALSE(mps_variable_occurs_in_term(w.var("y"), reads));
  // The variable i is only read in the first term, so it passes; the second term assigns it, which
  // is enough to fail.
  EXPECT_TRUE(mps_variable_always_dereferenced_in_term(&w.common, i, reads));
  EXPECT_FALSE(mps_variable_always_dereferenced_in_term(&w.common, i, writes));
  // Reads of i become the counter converted to an array, while the read of k that was already
  // there stays bare. The term is passed by address, so the print and the drop below use whatever
  // the pointer then holds.
  mps_do_M_for_no_assign_substitution(&w.builtins, &reads, i, k);
  EXPECT_EQ(w.print(reads), "(; (= x (int-to-mxarray (@ k))) (@ k))");
  w.drop(reads);
  w.drop(writes);
}

// The integer loop callbacks take the loop variable, the counter, the step
// (with a step), the end and the loop's abstraction, and give the block
// that leaves the variable empty and the counter loop.
TEST_F(CallbackTest, IntegerForLoopsBecomeCounterLoops) {
  // Formals are given in the order continue, break, and the expected texts print them in that
  // order.
  const auto loop = [&](fold_world::loop_variables l, term_node* body) {
    variable_node* formals[2] = {mps_copy_variable(&w.ir, l.continue_variable),
                                 mps_copy_variable(&w.ir, l.break_variable)};
    return mps_new_abstraction(&w.ir, 0, 2, formals, body);
  };
  variable_node* x = w.var("x");
  variable_node* counter = w.var("k%cnt");
  // Every expected list starts with this abstraction, which empties the variable before the
  // counter loop runs.
  const char* empty = "(lambda () (= k (M-empty)))";
  struct loop_case {
    const char* what;
    std::string got;
    std::string expected;
  };
  variable_node* k = w.var("k");
  // Each case has its own pair of loop variables. The fourth body calls the continue variable of
  // l4, which must be the same one that its loop binds.
  const fold_world::loop_variables l1 = w.loop(), l2 = w.loop(), l3 = w.loop(), l4 = w.loop();
  // The callbacks run while this array is initialised. In each loop the end test follows the body
  // and precedes the increment, so the counter does not advance on the pass that breaks: with end
  // 3 it still holds 3 when the variable is set from it. Bodies that assign the variable get it
  // from the counter at the start of a pass, and no assignment follows the loop. When the body
  // calls continue, call-with-exit keeps the exit inside the pass, so the end test and increment
  // still run.
  const loop_case cases[] = {
      {"a body that only reads the variable reads the counter; the variable is set after the loop",
       call_list_taking(mps_for_colonobj_int_e, {w.v(k), w.v(counter), i(3), loop(l1, w.assign(x, w.read(k)))}),
       std::string("[") + empty +
           " (lambda () (; (\"for\" (nop) nop nop (lambda (continue% break%) (; (= x (int-to-mxarray (@ k%cnt))) "
           "(if-elseif-else (loop-end-test (@ k%cnt) 3) break%) (increment k%cnt)))) "
           "(= k (int-to-mxarray (@ k%cnt)))))]"},
      {"a step counts by it",
       call_list_taking(mps_for_colonobj_int_int_e,
                        {w.v(k), w.v(counter), i(-2), i(1), loop(l2, w.assign(x, w.read(k)))}),
       std::string("[") + empty +
           " (lambda () (; (\"for\" (nop) nop nop (lambda (continue% break%) (; (= x (int-to-mxarray (@ k%cnt))) "
           "(if-elseif-else (loop-end-test (@ k%cnt) 1) break%) (increment-by k%cnt -2)))) "
           "(= k (int-to-mxarray (@ k%cnt)))))]"},
      {"a body that assigns the variable gets it from the counter first",
       call_list_taking(mps_for_colonobj_int_e, {w.v(k), w.v(counter), i(4), loop(l3, w.assign(k, w.read(x)))}),
       std::string("[") + empty +
           " (lambda () (\"for\" (nop) nop nop (lambda (continue% break%) (; (= k (int-to-mxarray (@ k%cnt))) "
           "(= k (@ x)) (if-elseif-else (loop-end-test (@ k%cnt) 4) break%) (increment k%cnt)))))]"},
      {"a body that continues runs in a wrapper of its own",
       call_list_taking(mps_for_colonobj_int_int_e,
                        {w.v(k), w.v(counter), i(3), i(7),
                         loop(l4, w.seq({w.call_of(l4.continue_variable), w.assign(k, w.read(x))}))}),
       std::string("[") + empty +
           " (lambda () (\"for\" (nop) nop nop (lambda (cnt0 break%) (; (= k (int-to-mxarray (@ k%cnt))) "
           "(call-with-exit (lambda (continue%) (; (continue%) (= k (@ x))))) "
           "(if-elseif-else (loop-end-test (@ k%cnt) 7) break%) (increment-by k%cnt 3)))))]"},
  };
  for (const loop_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST_F(CallbackTest, IdiomNamesGiveTheirCodes) {
  const struct {
    const char* name;
    const char* code;
  } cases[] = {{"idiom-size-dim", "0"},   {"idiom-size-dims", "1"}, {"idiom-randn-one", "39"},
               {"idiom-size-di", "-1"},   {"", "-1"},               {"idiom-handle-check", "37"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole name has to match: "idiom-size-di" is a mere prefix of a known name and gives -1,
    // as the empty name does.
    EXPECT_EQ(call(mps_get_idiom_enum, {w.s(c.name)}), c.code);
  }
  // Entry 40 closes the table with a null name. Every entry's code equals its index, so inserting
  // or reordering entries breaks the check below.
  EXPECT_EQ(name_map[40].code, 40);
  EXPECT_EQ(name_map[40].name, nullptr);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(name_map[k].code, k);
}

TEST_F(CallbackTest, ProtectedTermListsDeleteWhatTheyStillOwn) {
  {
    // The list has room for two terms but holds one, so the guard goes out of scope with a partly
    // filled list. No expectation follows; the block only exercises the destructor.
    mps_protect_new_term_list kept(&w.ir, 2);
    kept.pointer->terms[kept.pointer->count++] = w.nop();
  }
  _term_list* handed;
  {
    mps_protect_new_term_list list(&w.ir, 1);
    list.pointer->terms[list.pointer->count++] = w.nop();
    // Clearing the flag before the scope ends lets the list outlive its guard. Without it, the
    // pointer read below would dangle and the list would be deleted twice.
    list.owns = false;
    handed = list.pointer;
  }
  EXPECT_EQ(handed->count, 1u);
  mps_mem_delete_term_list_CPP(&w.ir, handed);
}

}  // namespace
