// The public translation entry points with the real handlers and the host
// tables of translate_fixture.h: whole files with their side outputs (script
// or function file, function positions, called functions, pragma tokens),
// the is-method callback only the pragma form passes on, and the eval forms
// that take the names visible where the code runs.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "tests/m2ir/handlers/statement_fixture.h"
#include "tests/m2ir/translation_outputs.h"

namespace {

using m2irtest::host_names;
using stmttest::Widths;

// Everything a file entry point hands back, released with the translation,
// and the error it raised.
template <class T>
struct file_outputs : m2irtest::translation_outputs<T> {
  std::string error;  // "ID LINE:COL" when the translation raised

  explicit file_outputs(m2irtest::translation_world<T>& w) : m2irtest::translation_outputs<T>(w) {}
};

std::vector<std::string> recorded_warnings() {
  std::vector<std::string> out;
  for (const auto& w : mfehost::array::recorded_warnings()) out.push_back(stmttest::message_of(w.name, w.args));
  return out;
}

template <class T>
class EntryPointTest : public ::testing::Test {
 protected:
  void SetUp() override { mfehost::array::clear_recorded_warnings(); }
  void TearDown() override { m2irtest::current_names = nullptr; }

  // Translates `source` as the file "test.m" through mps_M_to_IR, or
  // through mps_M_to_IR_with_pragmas with the method table when `with_methods`.
  void translate_file(file_outputs<T>& out, const std::string& source, bool with_methods = false) {
    text = mfetest::widen<T>(source);
    file = mfetest::widen<T>("test.m");
    m2irtest::current_names = &names;
    const auto* units = reinterpret_cast<const mir_source_unit<T>*>(text.c_str());
    try {
      if (with_methods) {
        out.term = mps_M_to_IR_with_pragmas<T>(
            &out.is_script, nullptr, &out.position_count, &out.positions, &out.pragma_count, &out.pragmas,
            &out.called_count, &out.called, nullptr, w.context, w.name("test"), file.c_str(), units, text.size(),
            &m2irtest::table_is_function<T>, &names, nullptr, &m2irtest::table_find_class<T>,
            &m2irtest::table_is_variable<T>, &names, 0, &m2irtest::table_is_method<T>);
      } else {
        out.term = mps_M_to_IR<T>(&out.is_script, nullptr, &out.position_count, &out.positions, &out.pragma_count,
                                  &out.pragmas, &out.called_count, &out.called, nullptr, w.context, w.name("test"),
                                  file.c_str(), units, text.size(), &m2irtest::table_is_function<T>, &names, nullptr,
                                  &m2irtest::table_find_class<T>, &m2irtest::table_is_variable<T>, &names, 0, false);
      }
    } catch (const fl::except::IMsgIDException& e) {
      out.error = stmttest::message_of(e.GetBaseMsgIDObj().getName(), e.GetBaseMsgIDObj().arguments());
    }
  }

  // The printed statements of what an eval form with visible names makes of
  // `source` (`whole`: the whole term), or "error ID".
  using visible_names_entry = decltype(&mps_eval_statement_to_IR_with_visible_names<T>);
  std::string translate_eval(visible_names_entry entry, const std::string& source, bool whole = false) {
    text = mfetest::widen<T>(source);
    m2irtest::current_names = &names;
    term_node* term = nullptr;
    std::string printed;
    try {
      term = entry(nullptr, nullptr, w.context, reinterpret_cast<const mir_source_unit<T>*>(text.c_str()), text.size(),
                   0, names.visible.empty() ? nullptr : &m2irtest::table_visible_names<T>, &names,
                   &m2irtest::table_is_function<T>, &names, nullptr, &m2irtest::table_find_class<T>,
                   &m2irtest::table_is_variable<T>, &names, 0);
      const term_node* body =
          stmttest::find_application(term, mps_builtin_constant(w.context->builtin_context, mps_builtin::tvo_function_body));
      printed = whole ? w.print(term) : body != nullptr ? w.print(body->operands[1]) : "no body";
    } catch (const fl::except::IMsgIDException& e) {
      const std::string id = e.GetID();
      printed = "error " + id.substr(id.rfind(':') + 1);
    }
    w.drop(term);
    return printed;
  }

  m2irtest::translation_world<T> w;
  host_names names;
  std::basic_string<T> text;
  std::basic_string<T> file;
};
TYPED_TEST_SUITE(EntryPointTest, Widths);

TYPED_TEST(EntryPointTest, AWholeFileComesBackWithItsSideOutputs) {
  this->names.functions = {"g"};
  struct Case {
    const char* source;
    const char* ir;
    bool is_script;
    std::vector<unsigned long> positions;
    std::vector<std::string> called;
  };
  const Case cases[] = {
      {"function y = f(x)\ny = g(x);\nend\n",
       "((lambda (test#1) test#1) (letrec (lambda (test#2) (multiple-values (lambda (x#1) ((lambda (x#2 y) (; (; "
       "(copy-mxarray-argument x#2)) (; (call-with-exit (lambda (return%) (tvo-function-body (; (= y ([M-function g] "
       "(input-variable-value (@ x#2) 'x'))))))) (; (validate-output (@ y) 1 (mxarray-to-int (nargout)) 'y' "
       "'test')) (multiple-values (@ y))))) (new x#1) (new UNASSIGNED_mxArray)))))))",
       false,
       // Where the function's stretch of the file ends: past the text.
       {33},
       {"g"}},
      {"x = 1;\ng;\n",
       "((lambda (test) test) (lambda (continue% break%) ((lambda (x g ans) (call-with-exit (lambda (return%) "
       "(tvo-function-body (; (= x (int-to-mxarray 1)) (=ans ans (variable-value (@0 g) 'g'))))))) (new "
       "UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray))))",
       true,
       {0},
       {}},
  };
  for (const Case& c : cases) {
    file_outputs<TypeParam> out(this->w);
    this->translate_file(out, c.source);
    ASSERT_EQ(out.error, "") << c.source;
    EXPECT_EQ(this->w.print(out.term), c.ir) << c.source;
    EXPECT_EQ(out.is_script, c.is_script) << c.source;
    EXPECT_EQ(std::vector<unsigned long>(out.positions, out.positions + out.position_count), c.positions) << c.source;
    EXPECT_EQ(out.called_names(), c.called) << c.source;
  }
  file_outputs<TypeParam> bad(this->w);
  this->translate_file(bad, "x = 1;\ny = (\n");
  EXPECT_EQ(bad.error, "m_unbalanced_parens 2:6");
  EXPECT_EQ(bad.term, nullptr);
}

// The pragma form passes the host's is-method callback on: a name that is
// no function, in a function pragma or saved before it has a value, warns
// of the method when it is one; the plain file form always warns of a call
// of a non-function.
// UTF-16 text carries no pragma records, so its pragma warnings and tokens
// are absent.
TYPED_TEST(EntryPointTest, ThePragmaFormTellsMethodsFromOtherNames) {
  constexpr bool narrow = std::is_same_v<TypeParam, char>;
  mps_set_M_to_IR_option(this->w.context, mir_option_compiler_pragmas, 1);
  this->names.methods = {"m", "k"};
  const std::string source = "%#function m q\n%#ok\nfunction f\nx = 1;\nsave x k\nend\n";
  struct Case {
    bool with_methods;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {true,
       narrow ? std::vector<std::string>{"mir_warning_orvant_method_used 1:1", "mir_warning_call_of_non_function 1:1",
                                         "mir_warning_orvant_method_used 5:8"}
              : std::vector<std::string>{"mir_warning_orvant_method_used 5:8"}},
      {false,
       narrow ? std::vector<std::string>{"mir_warning_call_of_non_function 1:1", "mir_warning_call_of_non_function 1:1",
                                         "mir_warning_call_of_non_function 5:8"}
              : std::vector<std::string>{"mir_warning_call_of_non_function 5:8"}},
  };
  for (const Case& c : cases) {
    mfehost::array::clear_recorded_warnings();
    file_outputs<TypeParam> out(this->w);
    this->translate_file(out, source, c.with_methods);
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(recorded_warnings(), c.warnings) << c.with_methods;
    EXPECT_EQ(out.called_names(), narrow ? (std::vector<std::string>{"m", "q", "save"}) : std::vector<std::string>{"save"});
    EXPECT_EQ(out.pragma_texts(), narrow ? (std::vector<std::string>{"%#function m q", "%#ok"})
                                         : std::vector<std::string>{});
    if (narrow) {
      ASSERT_EQ(out.pragma_count, 2u);
      EXPECT_EQ(out.pragmas[0].offset, 0u);
      EXPECT_EQ(out.pragmas[1].offset, source.find("%#ok"));
    }
  }
}

// A text argument of a call of load or save by name enters its name as a
// local: one that load may give a value is read without a warning, one that
// save names warns as a call of no function; other calls enter no name.
TYPED_TEST(EntryPointTest, TheTextArgumentsOfLoadAndSaveNameLocals) {
  this->names.functions = {"load", "save", "disp"};
  struct Case {
    const char* source;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"function f\nload('d.mat', 'k');\nr = k;\nend\n", {}},
      {"function f\nsave('d.mat', 'k');\nr = k;\nend\n", {"mir_warning_call_of_non_function 3:5"}},
      {"function f\nsave d.mat k\nr = k;\nend\n", {"mir_warning_call_of_non_function 3:5"}},
      {"function f\ndisp('d.mat', 'k');\nr = k;\nend\n", {}},
  };
  for (const Case& c : cases) {
    mfehost::array::clear_recorded_warnings();
    file_outputs<TypeParam> out(this->w);
    this->translate_file(out, c.source);
    ASSERT_EQ(out.error, "") << c.source;
    EXPECT_EQ(recorded_warnings(), c.warnings) << c.source;
  }
}

// The visible names reach the translation of eval statements: a visible
// variable is read as one, an import opens its package, a visible function
// named with a path makes undecided names functions.
TYPED_TEST(EntryPointTest, EvalStatementsSeeTheNamesVisibleToThem) {
  struct Case {
    std::vector<std::pair<std::string, int>> visible;
    const char* source;
    const char* ir;
  };
  const Case cases[] = {
      {{}, "y = w;", "(= y (call-M-value-simple (variable-value (@ w) 'w') [M-function w]))"},
      {{{"w", 0}}, "y = w;", "(= y (variable-value (@ w) 'w'))"},
      {{}, "y = Cls;", "(= y (call-M-value-simple (variable-value (@ Cls) 'Cls') [M-function Cls]))"},
      {{{"pkg.*", 2}}, "y = Cls;", "(= y ([M-function pkg.Cls]))"},
      {{{"lib/helper", 1}}, "y = u;", "(= y ([M-function u]))"},
      {{{"w", 0}}, "function f\nend\n", "error m_illegal_function_definition"},
  };
  for (const Case& c : cases) {
    this->names.visible = c.visible;
    this->names.classes = {{"Cls", "pkg.Cls"}};
    EXPECT_EQ(this->translate_eval(&mps_eval_statement_to_IR_with_visible_names<TypeParam>, c.source), c.ir)
        << c.source;
  }
}

// The file form reads its text as a file: a script whose names may be
// variables of the caller's workspace, or functions defined in it, each in
// a scope of its own where the visible variables are not seen.
TYPED_TEST(EntryPointTest, FileStatementsReadTheirTextAsAFile) {
  this->names.functions = {"g"};
  this->names.classes = {{"Cls", "pkg.Cls"}};
  struct Case {
    std::vector<std::pair<std::string, int>> visible;
    const char* source;
    const char* ir;
  };
  const Case cases[] = {
      {{}, "g", "(=print-ans ans (variable-value (@0 g) 'g'))"},
      {{{"w", 0}}, "y = w;", "(= y (variable-value (@ w) 'w'))"},
      {{{"pkg.*", 2}}, "y = Cls;", "(= y ([M-function pkg.Cls]))"},
  };
  for (const Case& c : cases) {
    this->names.visible = c.visible;
    EXPECT_EQ(this->translate_eval(&mps_file_statement_to_IR_with_visible_names<TypeParam>, c.source), c.ir)
        << c.source;
  }
  this->names.visible = {{"w", 0}};
  EXPECT_EQ(this->translate_eval(&mps_file_statement_to_IR_with_visible_names<TypeParam>, "function f\ny = w;\nend\n",
                                 true),
            "((lambda (f#1) (tvo-function-body (;))) (letrec (lambda (f#2) (multiple-values (lambda () (; "
            "(call-with-exit (lambda (return%) ((lambda (y) (tvo-function-body (; (= y ([M-function w]))))) (new "
            "UNASSIGNED_mxArray)))) (;) (multiple-values)))))))");
}

}  // namespace
