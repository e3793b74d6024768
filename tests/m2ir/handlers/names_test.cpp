// Names: what the host's tables make of an identifier (variable, function,
// class or package member), index chains on variables, calls by dotted
// names, the rewriting of names left undecided, and the usage errors.
#include <gtest/gtest.h>

#include "m2ir/index_chains.h"
#include "m2ir/symbol_table.h"
#include "tests/m2ir/handlers/translate_fixture.h"

namespace {

using m2irtest::line_column;
using m2irtest::translator;

template <class T>
class NameTest : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(NameTest, Widths);

struct Case {
  const char* text;
  const char* ir;
};

TYPED_TEST(NameTest, AnIdentifierIsAVariableAFunctionOrDecidedAtRunTime) {
  translator<TypeParam> t;
  t.names.functions = {"f"};
  t.names.variables = {"w"};
  const Case cases[] = {
      // Statement input resolves as a function file does.
      {"y = f;", "(= y ([M-function f]))"},
      {"y = w;", "(= y (variable-value (@ w) 'w'))"},
      {"y = ans;", "(= y (variable-value (@ ans) 'ans'))"},
      {"y = u;", "(= y (call-M-value-simple (variable-value (@ u) 'u') [M-function u]))"},
      {"y = f(1, 2);", "(= y ([M-function f] (int-to-mxarray 1) (int-to-mxarray 2)))"},
      {"y = w(2);", "(= y (indexref '(?)' (rparen (variable-value (@ w) 'w') (int-to-mxarray 2))))"},
      {"y = u(2);",
       "(= y (call-M-value-simple (variable-value (@ u) 'u') [M-function u] '(?)' (rparen (variable-value (@ u) 'u') "
       "(int-to-mxarray 2))))"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
  // A script reads an unknown name as a variable while no outputs are pending.
  EXPECT_EQ(t.ir("y = u;", kGoalFile), "(= y (variable-value (@ u) 'u'))");
  EXPECT_EQ(t.ir("y = u(2);", kGoalFile), "(= y (indexref '(?)' (rparen (variable-value (@ u) 'u') (int-to-mxarray 2))))");
  // Inside a parfor body an undecided name is called.
  t.world.context->parfor_depth = 1;
  EXPECT_EQ(t.ir("y = u;"), "(= y ([M-function u]))");
  EXPECT_EQ(t.ir("y = u(2);"), "(= y ([M-function u] (int-to-mxarray 2)))");
  t.world.context->parfor_depth = 0;
}

TYPED_TEST(NameTest, IndexChainsNestFromTheOutsideIn) {
  translator<TypeParam> t;
  t.names.variables = {"x", "s", "c", "k"};
  const Case cases[] = {
      {"y = x.a{2}(k);",
       "(= y (indexref '(?)' (rparen (rbrace (rdot (variable-value (@ x) 'x') 'a') (int-to-mxarray 2)) (variable-value "
       "(@ k) 'k'))))"},
      {"y = s.f{2}(k);",
       "(= y (indexref '(?)' (rparen (rbrace (rdot (variable-value (@ s) 's') 'f') (int-to-mxarray 2)) "
       "(variable-value (@ k) 'k'))))"},
      {"y = x(end);",
       "(= y (indexref '(?)' (rparen (variable-value (@ x) 'x') (end (variable-value (@ x) 'x') (int-to-mxarray 1) "
       "(int-to-mxarray 1)))))"},
      // end is the size of the innermost index it stands in.
      {"y = x(c(end), end);",
       "(= y (indexref '(?)' (rparen (variable-value (@ x) 'x') (indexref '(?)' (rparen (variable-value (@ c) 'c') "
       "(end (variable-value (@ c) 'c') (int-to-mxarray 1) (int-to-mxarray 1)))) (end (variable-value (@ x) 'x') "
       "(int-to-mxarray 2) (int-to-mxarray 2)))))"},
      {"y = x(:);", "(= y (indexref '(?)' (rparen (variable-value (@ x) 'x') (:))))"},
      {"y = x(1:2:k);",
       "(= y (indexref '(?)' (rparen (variable-value (@ x) 'x') (_colonobj (int-to-mxarray 1) (int-to-mxarray 2) "
       "(variable-value (@ k) 'k')))))"},
      {"y = x((1:k));",
       "(= y (indexref '(?)' (rparen (variable-value (@ x) 'x') (_colonobj (int-to-mxarray 1) (variable-value (@ k) "
       "'k')))))"},
      {"y = c{end};",
       "(= y (indexref '(?)' (rbrace (variable-value (@ c) 'c') (end (variable-value (@ c) 'c') (int-to-mxarray 1) "
       "(int-to-mxarray 1)))))"},
      {"y = s.(k);", "(= y (indexref '(?)' (rdot (variable-value (@ s) 's') (variable-value (@ k) 'k'))))"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
}

TYPED_TEST(NameTest, DottedNamesCallPackageFunctionsAndClassMembers) {
  translator<TypeParam> t;
  t.names.classes = {{"pkg.fn", "pkg.fn"}, {"pkg.Cls", "pkg.Cls"}};
  const Case cases[] = {
      {"y = pkg.fn(1);", "(= y ([M-function pkg.fn] (int-to-mxarray 1)))"},
      {"y = pkg.fn;", "(= y ([M-function pkg.fn]))"},
      {"y = pkg.Cls.Const;",
       "(= y ([M-function _class_dot] (string-to-mxarray 'pkg.Cls') [mxArray 'Const']))"},
      {"y = pkg.Cls.Const.x;",
       "(= y ([M-function _dot] ([M-function _class_dot] (string-to-mxarray 'pkg.Cls') [mxArray 'Const']) "
       "[mxArray 'x']))"},
      {"y = pkg.Cls.method(1);",
       "(= y ([M-function _class_dot_paren] (string-to-mxarray 'pkg.Cls') [mxArray 'method'] (int-to-mxarray 1)))"},
      {"y = pkg.Cls.prop{1};",
       "(= y ([M-function _brace] ([M-function _class_dot] (string-to-mxarray 'pkg.Cls') [mxArray 'prop']) "
       "(int-to-mxarray 1)))"},
      // The member's value is kept in a temporary and m(3) indexes it.
      {"y = pkg.Cls.prop.m(3);",
       "(clear-live-temps (= y (; (= %T0% ([M-function _class_dot] (string-to-mxarray 'pkg.Cls') [mxArray "
       "'prop'])) (indexref '(?)' (rparen (rdot (variable-value (@ %T0%) '%T0%') 'm') (int-to-mxarray 3))))))"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
  const std::vector<std::string> expected_calls = {"_brace", "_class_dot", "_dot", "pkg.Cls", "pkg.fn"};
  t.ir("y = pkg.fn(1); z = pkg.Cls.prop{1}; w = pkg.Cls.Const.x;");
  EXPECT_EQ(t.called_names, expected_calls);

  struct ErrorCase {
    const char* text;
    const char* error;
    const char* where;
  };
  for (const ErrorCase& c : {ErrorCase{"y = pkg.Cls{1};", "mir_cannot_index_class_by_brace", "Line: 1 Column: 5"},
                             ErrorCase{"y = pkg.Cls(1)(2);", "mir_paren_index_must_be_last", "Line: 1 Column: 12"}}) {
    const auto r = t.run(c.text);
    EXPECT_EQ(r.error, c.error) << c.text;
    EXPECT_EQ(line_column(r.location), c.where) << c.text;
  }
}

TYPED_TEST(NameTest, WithoutAClassLookupDottedNamesTranslateAsWhenNoClassIsFound) {
  // Without a lookup the translation skips the search of the name's
  // leading parts; the levels of the chain must come out as the search
  // that finds nothing leaves them.
  translator<TypeParam> searched;
  translator<TypeParam> unsearched;
  unsearched.class_lookup = false;
  for (translator<TypeParam>* t : {&searched, &unsearched}) {
    t->names.functions = {"f"};
    t->names.variables = {"s"};
  }
  const char* const texts[] = {
      "y = a.b(1);",         "y = a.b.c(1, 2);",  "y = a.b.c.d;",      "y = a.b(2).c;",    "y = a.b{1}.c(3);",
      "y = s.b.c(1);",       "y = f.b(1);",       "y = a.b.c(end);",   "y = a.b(1).c(2);", "a.b.c(1) = 2;",
      "y = a.b(c.d.e(1));", "y = a{1}.b.c(2);",
  };
  for (const char* text : texts) {
    const auto with_lookup = searched.run(text);
    const auto without_lookup = unsearched.run(text);
    EXPECT_EQ(without_lookup.ir, with_lookup.ir) << text;
    EXPECT_EQ(without_lookup.error, with_lookup.error) << text;
  }
}

TYPED_TEST(NameTest, ShownLookupsPrintThemselvesAsAns) {
  translator<TypeParam> t;
  t.names.classes = {{"pkg.Cls", "pkg.Cls"}};
  EXPECT_EQ(t.ir("pkg.Cls.prop{1}"),
            "(=print-ans ans ([M-ans-function _print_ans_brace] ([M-function _class_dot] (string-to-mxarray "
            "'pkg.Cls') [mxArray 'prop']) (int-to-mxarray 1)))");
  EXPECT_EQ(t.ir("pkg.Cls.Const.x"),
            "(=print-ans ans ([M-ans-function _print_ans_dot] ([M-function _class_dot] (string-to-mxarray 'pkg.Cls') "
            "[mxArray 'Const']) [mxArray 'x']))");
  EXPECT_EQ(t.ir("pkg.Cls.Const.x;"),
            "(=ans ans ([M-ans-function _dot] ([M-function _class_dot] (string-to-mxarray 'pkg.Cls') [mxArray "
            "'Const']) [mxArray 'x']))");
}

TYPED_TEST(NameTest, VisibleNamesAndImportsComeFromTheCaller) {
  translator<TypeParam> t;
  t.names.visible = {{"w", 0}, {"pkg.*", 2}};
  t.names.classes = {{"Cls", "pkg.Cls"}};
  EXPECT_EQ(t.ir("y = w;"), "(= y (variable-value (@ w) 'w'))");
  // Under an import a short name found as a class is a call of the class.
  EXPECT_EQ(t.ir("y = Cls;"), "(= y ([M-function pkg.Cls]))");
  EXPECT_EQ(t.world.context->import_names_count, 0u);
  EXPECT_EQ(t.world.context->current_import_scope, -1);
}

TYPED_TEST(NameTest, UsageErrorsNameTheConflict) {
  translator<TypeParam> t;
  t.names.functions = {"f"};
  struct ErrorCase {
    const char* text;
    const char* error;
    const char* where;
  };
  t.names.classes = {{"pkg.Cls", "pkg.Cls"}};
  const ErrorCase cases[] = {
      // Assigned to after it was called.
      {"y = f(1); f = 2;", "mir_error_function_used_where_variable_is_required", "Line: 1 Column: 11"},
      // The head of a class name assigned to.
      {"y = pkg.Cls.m(:); pkg = 1;", "mir_error_prefix_used_where_variable_is_required", "Line: 1 Column: 19"},
      // Indexed with braces first, so a variable: called later it still is one.
      {"y = q{1}; z = q(1);", "", ""},
      // end in x(...) where neither x nor the call around it is known.
      {"y = g(x(end));", "mir_ambiguity_with_end", "Line: 1 Column: 7"},
      // Around a known function, x must be the variable.
      {"y = f(x(end));", "", ""},
      {"y = f(1).a;", "mir_cannot_index_function", "Line: 1 Column: 5"},
      // A target of a multiple assignment already known as a function.
      {"y = f(1); [f, b] = g();", "mir_error_variable_used_as_function", "Line: 1 Column: 12"},
      // The head of a class name taken as a function: by a handle or in command syntax.
      {"y = pkg.Cls.m(:); h = @pkg;", "mir_error_prefix_used_where_function_is_required", "Line: 1 Column: 24"},
      {"y = pkg.Cls.m(:);\npkg on", "mir_error_prefix_used_where_function_is_required", "Line: 2 Column: 1"},
  };
  for (const ErrorCase& c : cases) {
    const auto r = t.run(c.text);
    EXPECT_EQ(r.error, c.error) << c.text;
    EXPECT_EQ(line_column(r.location), c.where) << c.text;
  }
}

// A field of a call's result, `g().d`, of a name the statements then use as
// a command, so a function: the rewrite refuses to index the function. With
// outputs asked, the statement's output operand goes with the error (the
// translator's world checks at its end that no term is left).
TYPED_TEST(NameTest, AFunctionFieldRefusedWithOutputsAskedLeavesNothing) {
  for (int outputs : {0, 1, 2}) {
    translator<TypeParam> t;
    const auto r = t.run("g().d\ng 1\n", kGoalStatements, outputs);
    EXPECT_EQ(r.error, "mir_cannot_index_function") << outputs << " outputs";
  }
}

TYPED_TEST(NameTest, AScriptMayNotAssignItsOwnName) {
  translator<TypeParam> t;
  const auto r = t.run("x = 1;\ntest = 2;", kGoalFile);
  EXPECT_EQ(r.error, "mir_variable_with_script_name");
  EXPECT_EQ(line_column(r.location), "Line: 2 Column: 1");
  // Statement input of the same name may.
  EXPECT_EQ(t.run("test = 2;").error, "");
}

TYPED_TEST(NameTest, ATemporaryIsNamedByItsCountAndTheScopesDepth) {
  translator<TypeParam> t;
  t.names.classes = {{"pkg.Cls", "pkg.Cls"}};
  const std::string ir = t.ir("y = pkg.Cls.a.m(1); z = pkg.Cls.b.n(2);");
  // Each statement starts its count again.
  EXPECT_NE(ir.find("(= %T0% ([M-function _class_dot] (string-to-mxarray 'pkg.Cls') [mxArray 'a']))"),
            std::string::npos)
      << ir;
  EXPECT_NE(ir.find("(= %T0% ([M-function _class_dot] (string-to-mxarray 'pkg.Cls') [mxArray 'b']))"),
            std::string::npos)
      << ir;

  // The depth of the scope and the count of anonymous functions join the name.
  using T = TypeParam;
  _M_to_IR_T<T>* context = t.world.context;
  _variable_list implicit{nullptr, 0, 0};
  mps_initialize_variable_list(t.world.ir(), &implicit, 1);
  context->implicit_variables = &implicit;
  _M_parse_tree_T<T> node{};
  struct Naming {
    unsigned offset;
    int anonymous;
    const char* read;
  };
  for (const Naming& n : {Naming{0, 0, "(@ %T0%)"}, Naming{0, 1, "(@ %T1%1%)"}, Naming{2, 0, "(@ %T2.1%)"},
                          Naming{2, 1, "(@ %T3.1%1%)"}}) {
    context->inner_level_offset = n.offset;
    context->anonymous_function_count = n.anonymous;
    term_node* read = bind_to_temporary(context, &node, mps_make_int_term(context->common_context, 0, 1));
    EXPECT_EQ(t.world.print(read), n.read);
    t.world.drop(read);
  }
  EXPECT_TRUE(context->temporaries_used);
  for (std::int32_t i = 0; i < context->temporaries_count; ++i) {
    t.world.drop(context->temporaries[i].term);
    context->temporaries[i].term = nullptr;
  }
  context->temporaries_count = 0;
  context->temporaries_used = false;
  context->inner_level_offset = 0;
  context->anonymous_function_count = 0;
  release_scope_variables(context, &implicit);
  context->implicit_variables = nullptr;
}

TYPED_TEST(NameTest, UndecidedNamesAreRewrittenAsFunctionsWhenTheScopeDecidesSo) {
  translator<TypeParam> t;
  // A visible function named with a path makes the scope take every
  // undecided name that is no variable as a function.
  t.names.visible = {{"lib/helper", 1}};
  const Case cases[] = {
      {"y = u;", "(= y ([M-function u]))"},
      {"y = u(1, 2);", "(= y ([M-function u] (int-to-mxarray 1) (int-to-mxarray 2)))"},
      {"y = pkg.sub.f;",
       "(= y ([M-function _class_dot] (string-to-mxarray 'pkg.sub') (string-to-mxarray 'f')))"},
      {"y = pkg.f(3);", "(= y ([M-function _class_dot_paren] 'pkg' 'f' (int-to-mxarray 3)))"},
      // A name assigned in the input is a variable.
      {"y = u; u = 1;", "(; (= y (variable-value (@ u) 'u')) (= u (int-to-mxarray 1)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
}

}  // namespace
