// Function scopes: the prologue of a definition (formals, argument copies,
// output checks and values), and the close of a scope's locals, which warns
// about names that may have no value and decides the names still undecided
// between variable and function.
#include "m2ir/handlers/function_scopes.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "m2ir/procedure_constants.h"
#include "m2ir/reference_rewriting.h"
#include "m2ir/symbol_table.h"
#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::ir_case;
using stmttest::translator;

template <class T>
class FunctionScopesTest : public ::testing::Test {
 protected:
  translator<T> t;
};
TYPED_TEST_SUITE(FunctionScopesTest, stmttest::Widths);

TYPED_TEST(FunctionScopesTest, PrologueShapes) {
  const ir_case cases[] = {
      // No formals: no block and no copies.
      {"function g\nend\n",
       "((lambda (f#1) f#1) (letrec (lambda (f#2) (multiple-values (lambda () (; (call-with-exit (lambda (return%) "
       "(tvo-function-body (;)))) (;) (multiple-values)))))))"},
      // An input that is also an output comes in as y%in and is copied into y.
      {"function y = g(y)\ny = y + 1;\n",
       "((lambda (f#1) f#1) (letrec (lambda (f#2) (multiple-values (lambda (y%in#1) ((lambda (y%in#2 y) "
       "(; (; (copy-input-arg y (@ y%in#2))) (; (call-with-exit (lambda (return%) (tvo-function-body (; (= y "
       "([M-function plus] (input-variable-value (@ y) 'y') (int-to-mxarray 1))))))) (; (validate-output (@ y) 1 "
       "(mxarray-to-int (nargout)) 'y' 'f')) (multiple-values (@ y))))) (new y%in#1) (new UNASSIGNED_mxArray)))))))"},
      // A trailing varargout is not checked, but its value is returned.
      {"function varargout = g()\nvarargout{1} = 1;\n",
       "((lambda (f#1) f#1) (letrec (lambda (f#2) (multiple-values (lambda () ((lambda (varargout) (; (call-with-exit "
       "(lambda (return%) (tvo-function-body (; (indexassign '(?)' (lbrace varargout (int-to-mxarray 1)) "
       "(int-to-mxarray 1)))))) (;) (multiple-values (@ varargout)))) (new UNASSIGNED_mxArray)))))))"},
      {"function [a, b] = g(x, varargin)\na = x; b = 2;\n",
       "((lambda (f#1) f#1) (letrec (lambda (f#2) (multiple-values (lambda (x#1 varargin#1) ((lambda (x#2 varargin#2 a "
       "b) (; (; (copy-mxarray-argument x#2) (copy-mxarray-argument varargin#2)) (; (call-with-exit (lambda "
       "(return%) (tvo-function-body (; (= a (input-variable-value (@ x#2) 'x')) (= b (int-to-mxarray 2)))))) (; "
       "(validate-output (@ a) 1 (mxarray-to-int (nargout)) 'a' 'f') (validate-output (@ b) 2 (mxarray-to-int "
       "(nargout)) 'b' 'f')) (multiple-values (@ a) (@ b))))) (new x#1) (new varargin#1) (new UNASSIGNED_mxArray) "
       "(new UNASSIGNED_mxArray)))))))"},
  };
  for (const ir_case& c : cases) EXPECT_EQ(this->t.ir(c.source), c.expected) << c.source;
  EXPECT_FALSE(this->t.run("function g(a, b, a)\nend\n"));
  EXPECT_EQ(this->t.error, "mir_error_repeated_input 1:1");
  EXPECT_FALSE(this->t.run("function [a, a] = g\nend\n"));
  EXPECT_EQ(this->t.error, "mir_error_repeated_output 1:1");
}

// A name a function saves before it has any value warns where it is
// named: of a method when the host's method table has it, else of a call
// of a non-function.
TYPED_TEST(FunctionScopesTest, ANameSavedBeforeItHasAValueWarnsWhereItIsNamed) {
  const char* source = "function f\nx = 1;\nsave x k\nend\n";
  struct Case {
    std::set<std::string> methods;
    const char* warning;
  };
  const Case cases[] = {
      {{}, "mir_warning_call_of_non_function 3:8"},
      {{"k"}, "mir_warning_orvant_method_used 3:8"},
      {{"x"}, "mir_warning_call_of_non_function 3:8"},
  };
  for (const Case& c : cases) {
    this->t.names.methods = c.methods;
    ASSERT_TRUE(this->t.run(source)) << this->t.error;
    EXPECT_EQ(this->t.warnings(), std::vector<std::string>{c.warning}) << c.warning;
  }
}

// The close of one scope with one local, set up by hand: its entry's flags,
// the static level, a script or a function file, and the resolve flag.
enum class outcome { unchanged, variable, function };

struct local_case {
  std::uint32_t flags;
  unsigned level;
  bool script;
  bool resolve;
  outcome expected;
};

template <class T>
class ScopeCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context = w.context;
    context->file_name = file.c_str();
    context->source_text = source.c_str();
    mps_initialize_variable_list(w.ir(), &locals, 1);
  }
  void TearDown() override { release_scope_variables(context, &locals); }

  // A local `x` with the flags at `level`, and a body that reads it where a
  // call of x fits as well.
  term_node* local_and_body(std::uint32_t flags, unsigned level) {
    mps_initialize_static_levels(context, level);
    return local_and_reference("x", flags, level);
  }

  // A local `name` with the flags at `level` and a read of it where a call
  // of `name` fits as well.
  term_node* local_and_reference(const char* name, std::uint32_t flags, unsigned level) {
    entry = mps_push_new_local(context, w.name(name), static_cast<int>(flags), level, &locals,
                               mir_symbol_slot(context, w.name(name)));
    return reference(name);
  }

  // A read of the last local pushed, `name`, where a call of `name` fits as
  // well.
  term_node* reference(const char* name) {
    _constant* procedure = mps_new_procedure_constant(context, w.name(name));
    _constant* function = mps_new_constant(context->type_context,
                                           mps_builtin_type(w.builtins(), mps_builtin::m_function_type), &procedure);
    term_node* call = mps_new_constant_term(w.ir(), 0, function);
    w.drop(function);
    // Counted for the variable as the translation's maker of these terms counts it.
    term_node* read = mps_make_dereference(w.common(), 0, entry->variable);
    mir_note_variable_or_call(context, read);
    return mps_new_constant_application_M_builtin_constant(
        w.builtins(), 0, mps_builtin_constant(w.builtins(), mps_builtin::variable_or_call), {read, call});
  }

  m2irtest::translation_world<T> w;
  _M_to_IR_T<T>* context = nullptr;
  std::basic_string<T> file = mfetest::widen<T>("f.m");
  std::basic_string<T> source = mfetest::widen<T>("x = y;\n");
  _variable_list locals{};
  _symbol_entry_T<T>* entry = nullptr;
};
TYPED_TEST_SUITE(ScopeCloseTest, stmttest::Widths);

TYPED_TEST(ScopeCloseTest, EachUndecidedNameIsKeptAsItIsTakenAsAVariableOrDroppedAsAFunction) {
  constexpr std::uint32_t ambiguous = mir_symbol_ambiguous;
  const local_case cases[] = {
      {ambiguous | mir_symbol_variable, 3, false, false, outcome::variable},
      {ambiguous, 3, true, false, outcome::unchanged},             // a script decides nothing
      {mir_symbol_variable, 3, false, false, outcome::unchanged},  // never undecided
      {ambiguous | mir_symbol_may_be_loaded, 4, false, false, outcome::variable},
      {ambiguous | mir_symbol_may_be_loaded, 3, false, true, outcome::variable},
      {ambiguous | mir_symbol_may_be_loaded, 3, false, false, outcome::unchanged},
      {ambiguous, 3, false, false, outcome::unchanged},
      {ambiguous | mir_symbol_function, 3, false, false, outcome::function},
      {ambiguous, 5, false, false, outcome::function},  // the body of a nested function
      {ambiguous, 3, false, true, outcome::function},
  };
  for (const local_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " level " << c.level << " script " << c.script
                                      << " resolve " << c.resolve);
    this->context->is_script_file = c.script;
    term_node* body = this->local_and_body(c.flags, c.level);
    term_node* result = check_undefined_variables(this->context, 2, 7, &this->locals, body, c.resolve);
    switch (c.expected) {
      case outcome::unchanged:
        EXPECT_EQ(this->w.print(result),
                  "((lambda (x) (call-M-value-simple (@ x) [M-function x])) (new UNASSIGNED_mxArray))");
        break;
      case outcome::variable:
        EXPECT_EQ(this->w.print(result), "((lambda (x) (@ x)) (new UNASSIGNED_mxArray))");
        break;
      case outcome::function:
        EXPECT_EQ(this->w.print(result), "([M-function x])");
        EXPECT_EQ(this->locals.count, 0u);
        EXPECT_EQ(mir_symbol_entry(this->context, this->w.name("x")), nullptr);
        break;
    }
    this->w.drop(result);
    release_scope_variables(this->context, &this->locals);
    mps_initialize_variable_list(this->w.ir(), &this->locals, 1);
  }
}

TYPED_TEST(ScopeCloseTest, NamesOfOneBodyAreDecidedEachByItsOwnFlags) {
  constexpr std::uint32_t ambiguous = mir_symbol_ambiguous;
  mps_initialize_static_levels(this->context, 3);
  term_node* body = mps_make_semicolon(this->w.common(),
                                       {this->local_and_reference("x", ambiguous | mir_symbol_variable, 3),
                                        this->local_and_reference("f", ambiguous | mir_symbol_function, 3),
                                        this->local_and_reference("k", ambiguous, 3),
                                        this->local_and_reference("g", ambiguous | mir_symbol_function, 3)});
  term_node* result = check_undefined_variables(this->context, 0, 0, &this->locals, body, false);
  EXPECT_EQ(this->w.print(result),
            "((lambda (x k) (; (@ x) ([M-function f]) (call-M-value-simple (@ k) [M-function k]) ([M-function g]))) "
            "(new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray))");
  EXPECT_EQ(this->locals.count, 2u);
  EXPECT_EQ(mir_symbol_entry(this->context, this->w.name("f")), nullptr);
  EXPECT_EQ(mir_symbol_entry(this->context, this->w.name("g")), nullptr);
  EXPECT_NE(mir_symbol_entry(this->context, this->w.name("x")), nullptr);
  this->w.drop(result);
}

// The rewriting finds a reference wherever the body holds it: in an
// abstraction's body, as the head of an application, among the operands of
// a rewritten reference, after plain reads of the name, and among more
// operands than the walk keeps in place.
TYPED_TEST(ScopeCloseTest, ReferencesAreRewrittenWhereverTheBodyHoldsThem) {
  constexpr std::uint32_t variable = mir_symbol_ambiguous | mir_symbol_variable;
  _ir_context* ir = this->w.ir();
  struct shape_case {
    const char* name;
    std::function<term_node*()> body;
    std::string expected;
  };
  constexpr int wide = 300;
  std::string wide_expected = "(;";
  for (int i = 0; i < wide; ++i) wide_expected += " (; (@ x))";
  wide_expected += ")";
  const shape_case cases[] = {
      {"abstraction body", [this, ir]() { return mps_new_abstraction(ir, 0, 0, nullptr, this->reference("x")); },
       "(lambda () (@ x))"},
      {"application head", [this, ir]() { return mps_new_application(ir, 0, this->reference("x"), 0, nullptr); },
       "((@ x))"},
      {"operand of a rewritten reference",
       [this, ir]() {
         // x(...) with the indexing that follows it: the rewritten term
         // indexes the value, and the index holds a reference of its own.
         term_node* outer = this->reference("x");
         mps_append_operand(ir, outer, mps_make_int_term(this->w.common(), 0, 1));
         mps_append_operand(ir, outer, this->reference("x"));
         return outer;
       },
       "(indexref 1 (@ x))"},
      {"after plain reads of the name",
       [this]() {
         // The reads come first: the walk must not take them for all the
         // name's terms and stop before the reference.
         return mps_make_semicolon(this->w.common(), {mps_make_dereference(this->w.common(), 0, this->entry->variable),
                                                   mps_make_dereference(this->w.common(), 0, this->entry->variable),
                                                   this->reference("x")});
       },
       "(; (@ x) (@ x) (@ x))"},
      {"nested sequences",
       [this]() {
         return mps_make_semicolon(this->w.common(), {mps_make_semicolon(this->w.common(), {this->reference("x")}),
                                                   this->reference("x")});
       },
       "(; (; (@ x)) (@ x))"},
      {"wide sequence",
       [this]() {
         std::vector<term_node*> statements;
         for (int i = 0; i < wide; ++i) statements.push_back(mps_make_semicolon(this->w.common(), {this->reference("x")}));
         return mps_make_semicolon(this->w.common(), statements.size(), statements.data());
       },
       wide_expected},
  };
  for (const shape_case& c : cases) {
    SCOPED_TRACE(c.name);
    mps_initialize_static_levels(this->context, 3);
    term_node* first = this->local_and_reference("x", variable, 3);
    term_node* body = mps_make_semicolon(this->w.common(), {first, c.body()});
    term_node* result = check_undefined_variables(this->context, 0, 0, &this->locals, body, false);
    EXPECT_EQ(this->w.print(result), "((lambda (x) (; (@ x) " + c.expected + ")) (new UNASSIGNED_mxArray))");
    this->w.drop(result);
    release_scope_variables(this->context, &this->locals);
    mps_initialize_variable_list(ir, &this->locals, 1);
  }
}

TYPED_TEST(ScopeCloseTest, ADroppedNameGivesBackTheEntryItHid) {
  using T = TypeParam;
  _called_M_function_entries_T<T> functions{
      4, 0, static_cast<_symbol_entry_T<T>**>(ut_mem_alloc(this->w.memory, 4 * sizeof(_symbol_entry_T<T>*)))};
  this->context->function_list = &functions;
  _constant* procedure = nullptr;
  _symbol_entry_T<T>* outer = mps_new_function_entry(&procedure, this->context, this->w.name("x"));
  outer->flags |= mir_symbol_function;
  term_node* body = this->local_and_body(mir_symbol_ambiguous | mir_symbol_function, 3);
  term_node* result = check_undefined_variables(this->context, 0, 0, &this->locals, body, false);
  EXPECT_EQ(mir_symbol_entry(this->context, this->w.name("x")), outer);
  this->w.drop(result);
  release_function_entries(this->context, &functions);
  this->context->function_list = nullptr;
}

TYPED_TEST(ScopeCloseTest, ANameThatMayHaveNoValueIsReported) {
  struct warning_case {
    std::uint32_t flags;
    std::uint16_t assignments;
    bool warnings_enabled;
    std::vector<std::string> warnings;
  };
  constexpr std::uint32_t not_workspace = mir_symbol_not_workspace;
  const warning_case cases[] = {
      {not_workspace, 1, true, {"mir_warning_undefined_variable 1:5"}},
      {not_workspace, 1, false, {}},
      {not_workspace, 0, true, {"mir_warning_call_of_non_function 1:5"}},
      {not_workspace | mir_symbol_may_be_loaded, 1, true, {}},
      {0, 1, true, {}},
  };
  for (const warning_case& c : cases) {
    mfehost::array::clear_recorded_warnings();
    this->context->warnings_enabled = c.warnings_enabled;
    term_node* body = this->local_and_body(c.flags, 3);
    this->entry->assignment_count = c.assignments;
    this->entry->first_use_position = 4;
    this->w.drop(check_undefined_variables(this->context, 0, 0, &this->locals, body, false));
    std::vector<std::string> seen;
    for (const auto& r : mfehost::array::recorded_warnings()) seen.push_back(stmttest::message_of(r.name, r.args));
    EXPECT_EQ(seen, c.warnings) << c.flags << " " << c.assignments;
    release_scope_variables(this->context, &this->locals);
    mps_initialize_variable_list(this->w.ir(), &this->locals, 1);
  }
}

}  // namespace
