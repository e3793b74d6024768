// The small terms of the generated spmd code, as printed IR.
#include <gtest/gtest.h>

#include <functional>

#include "tests/parallel/spmd_world.h"

namespace {

using spmdtest::spmd_world;

template <class T>
class SpmdTermMakersTest : public ::testing::Test {
 protected:
  spmd_world<T> s;
  ProtectTerm block{s.ir(), s.read("(;)")};
  std::unique_ptr<ProtectTermList> args = s.arguments({});
  std::unique_ptr<SpmdAnalyzer_T<T>> a = s.analyse(block.term, *args, 5, 9);

  const T* name(const char* text) { return s.w.name(text); }
  std::string made(term_node* t) { return s.print_and_drop(t); }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(SpmdTermMakersTest, Widths);

TYPED_TEST(SpmdTermMakersTest, TriesCellsAndScopes) {
  auto& s = this->s;
  SpmdAnalyzer_T<TypeParam>& a = *this->a;
  variable_node* o = s.variable("o");
  variable_node* x = s.variable("x");
  const struct {
    const char* what;
    std::function<term_node*()> make;
    const char* printed;
  } cases[] = {
      {"try", [&] { return a.MakeTry(s.read("(= x 1)")); }, "(M-try-catch (lambda () (= x 1)) (lambda () (nop)))"},
      {"cell store", [&] { return a.MakeTryCellAssign(o, 2, x); },
       "(M-try-catch (lambda () (indexassign '(?)' (lbrace o (int-to-mxarray 2)) (cellhorzcat (list (@ x)))))"
       " (lambda () (nop)))"},
      {"packed input", [&] { return a.MakePackInputsAssign(o, 1, x); },
       "(M-try-catch (lambda () (indexassign '(?)' (lbrace o (int-to-mxarray 1)) (cellhorzcat (list"
       " ([M-function _class_dot_paren] 'spmdlang' 'packBlockInput' (@ x)))))) (lambda () (nop)))"},
      {"integer value", [&] { return a.MakeIntToMxarrayApp(0); }, "(int-to-mxarray 0)"},
      {"placeholder", [&] { return a.MakeDummyIndexrefString(); }, "'(?)'"},
      {"handle", [&] {
         _constant* f = a.MakeMFunctionConstant(this->name("g"));
         term_node* t = a.MakeFuncToMxarrayApp(f);
         s.w.drop(f);
         return t;
       },
       "(function-to-mxarray [M-function g])"},
      {"locals", [&] {
         ProtectVariableList locals(s.ir(), 2);
         mps_fill_variable_list(s.ir(), &locals.list, a.MakeLocalVar(this->name("a")));
         mps_fill_variable_list(s.ir(), &locals.list, a.MakeLocalVar(this->name("b")));
         s.reader->bind("local_a", locals.list.variables[0]);
         s.reader->bind("local_b", locals.list.variables[1]);
         return a.MakeLocalsDef(s.read("(= local_a (@ local_b))"), locals);
       },
       "((lambda (a b) (= a (@ b))) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray))"},
      {"no locals", [&] {
         ProtectVariableList locals(s.ir(), 0);
         return a.MakeLocalsDef(s.read("(nop)"), locals);
       },
       "((lambda () (nop)))"},
      {"let", [&] {
         VariableSet set = a.NewSet();
         set.insert(x);
         return a.MakeOutputLetExp(set, s.read("(@ x)"));
       },
       "((lambda (x#1) (@ x#2)) (new x#2))"},
      {"empty let", [&] { return a.MakeOutputLetExp(a.NewSet(), s.read("(nop)")); }, "((lambda () (nop)))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(this->made(c.make()), c.printed);
  }
}

// A host that sets its option flag gets each stored value wrapped once
// more; packed inputs never are.
TYPED_TEST(SpmdTermMakersTest, TheHostFlagWrapsStoredValues) {
  auto& s = this->s;
  s.context()->host_option_flag = true;
  variable_node* o = s.variable("o");
  variable_node* x = s.variable("x");
  EXPECT_EQ(this->made(this->a->MakeTryCellAssign(o, 1, x)),
            "(M-try-catch (lambda () (indexassign '(?)' (lbrace o (int-to-mxarray 1))"
            " (cellhorzcat (list (host-mode-value (@ x)))))) (lambda () (nop)))");
  EXPECT_EQ(this->made(this->a->MakePackInputsAssign(o, 1, x)).find("host-mode-value"), std::string::npos);
}

// Every term is made at the statement's position; function constants record
// the functions they name as called.
TYPED_TEST(SpmdTermMakersTest, PositionsLocalsAndCalledFunctions) {
  auto& s = this->s;
  term_node* t = this->a->MakeIntToMxarrayApp(3);
  EXPECT_EQ(s.print(t, mps_unparse_positions), "(int-to-mxarray:5 3:5):5");
  s.w.drop(t);
  t = this->a->MakeTry(s.read("(nop)"));
  EXPECT_EQ(s.print(t, mps_unparse_positions), "(M-try-catch:5 (lambda () (nop:0):0):5 (lambda () (nop:5):5):5):5");
  s.w.drop(t);
  variable_node* local = this->a->MakeLocalVar(this->name("tmp"));
  EXPECT_STREQ(local->name, "tmp");
  EXPECT_EQ(local->annotation, mps_builtin_type(s.w.builtins(), mps_builtin::variable_type));
  s.w.drop(local);
  _constant* value = this->a->MakeMFunctionConstant(this->name("cell"));
  _constant* statement = this->a->MakeMAnsFunctionConstant(this->name("spmd_feval"));
  EXPECT_EQ(value->type, mps_builtin_type(s.w.builtins(), mps_builtin::m_function_type));
  EXPECT_EQ(statement->type, mps_builtin_type(s.w.builtins(), mps_builtin::m_ans_function_type));
  s.w.drop(value);
  s.w.drop(statement);
  EXPECT_EQ(s.called(), "cell spmd_feval");
}

}  // namespace
