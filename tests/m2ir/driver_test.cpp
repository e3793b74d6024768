// The translation driver with handlers the tests register: the printed term,
// the called functions, the pragmas and options, static levels and pending
// outputs, syntax errors, and the release of everything on every path.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <array/mx_errors.h>
#include <fl/except.h>
#include <ir/ir_term.h>

#include "frontend/text/text_utils.h"
#include "m2ir/driver.h"
#include "tests/m2ir/test_handlers.h"
#include "tests/m2ir/translation_outputs.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

// The outputs of one translation, released by the destructor; a script
// until the driver says otherwise.
template <class T>
struct translation : m2irtest::translation_outputs<T> {
  // The base depends on T, so its member is reached through `this->`. Starting from true lets a
  // test see the driver lower it: after a syntax error it is false.
  explicit translation(translation_world<T>& w) : m2irtest::translation_outputs<T>(w) { this->is_script = true; }
};

// The names the test's is_function callback knows.
std::set<std::string> known_functions;
// The driver takes plain function pointers, so the callback cannot capture a fixture and reads its
// names from a set at namespace scope. The name comes in the width of the text and is narrowed
// first, so one set serves both widths.
template <class T>
bool is_known_function(void*, void*, const T* name) {
  return known_functions.count(m_parser::to_cstring<T>(name).get()) != 0;
}
std::set<std::string> known_methods;
template <class T>
int is_known_method(void*, const T* name) {
  return known_methods.count(m_parser::to_cstring<T>(name).get()) != 0 ? 1 : 0;
}

template <class T>
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    known_functions = {"f", "g", "a"};
    known_methods.clear();
    // The recorded warnings are not part of the fixture, so those of an earlier test would still
    // be in the list that warnings() reads.
    mfehost::array::clear_recorded_warnings();
    m2irtest::register_test_handlers(w.context);
  }

  // Translates `source` with the driver as the file f.m (or as eval input
  // when `file` is null).
  void run(translation<T>& t, const std::string& source, const char* file = "f.m", ParserGoal goal = 0,
           unsigned level = 0, int output_count = 0) {
    // The characters are kept in the fixture so that they outlive this call, which passes only a
    // pointer to them. A second run replaces them, even while an earlier translation is still
    // alive.
    text = mfetest::widen<T>(source);
    file_name = file != nullptr ? mfetest::widen<T>(file) : std::basic_string<T>();
    // The driver writes its outputs straight into `t`, so a test can still read them after an
    // exception. The term is the return value: if the driver throws, the assignment does not
    // happen and `t.term` keeps its initial value.
    t.term = convert_M_to_IR<T>(
        &t.is_script, &t.result_variable, &t.position_count, &t.positions, &t.pragma_count, &t.pragmas, &t.called_count,
        &t.called, &t.tree, w.context, w.name("f"), file != nullptr ? file_name.c_str() : nullptr,
        reinterpret_cast<const mir_source_unit<T>*>(text.c_str()), text.size(), goal, level, nullptr, nullptr,
        &is_known_function<T>, nullptr, nullptr, nullptr, nullptr, nullptr, output_count, &is_known_method<T>, false);
  }

  static std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (const auto& r : mfehost::array::recorded_warnings()) {
      // Keeps what follows the second colon: in "p:q:key" the colons are at 1 and 3, and the
      // substring from 4 is "key". With fewer than two colons the last find gives npos, npos + 1
      // wraps to 0, and the whole name stays.
      std::string line = r.name.substr(r.name.find(':', r.name.find(':') + 1) + 1);
      // Argument 0 is left out of the line. The pointer form of boost::get gives null for an
      // argument that is not a string, so such arguments are skipped without an exception.
      for (std::size_t i = 1; i < r.args.size(); ++i) {
        if (const auto* s = boost::get<std::string>(&r.args[i])) line += " '" + *s + "'";
      }
      out.push_back(line);
    }
    return out;
  }

  // A translation keeps to this world until its destructor has run. The tests hold theirs in the
  // test body, which ends before the fixture's members are destroyed.
  translation_world<T> w;
  std::basic_string<T> text;
  std::basic_string<T> file_name;
};

using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(DriverTest, Widths);

TYPED_TEST(DriverTest, TranslatesAndListsEachCalledFunctionOnceInOrder) {
  translation<TypeParam> t(this->w);
  this->run(t, "g\nf\nx = g\nab = 12;\n");
  EXPECT_EQ(this->w.print(t.term),
            "(; [M-function g] [M-function f] (= [M-function x] [M-function g]) (= [M-function ab] 12))");
  // `g` is used twice and listed once. The expected list is alphabetical, while the source has g,
  // f, x, ab; the assigned names count too, since the test handlers turn each name into an
  // M-function.
  EXPECT_EQ(t.called_names(), (std::vector<std::string>{"ab", "f", "g", "x"}));
  EXPECT_TRUE(t.is_script);
  // The caller gets the very tree the context holds as its root, not a second one.
  EXPECT_EQ(t.tree, this->w.context->parse_root);
  EXPECT_EQ(t.pragma_count, 0u);
  EXPECT_EQ(t.position_count, 0u);
  EXPECT_EQ(this->w.context->lhs_node, nullptr);
}

TYPED_TEST(DriverTest, StaticLevelsStartFromTheCallersLevel) {
  struct Case {
    const char* file;
    unsigned level;
    // What a handler saw during the translation. In the last case the unsigned addition wraps:
    // static_cast<unsigned>(-3) plus 3 is 0, so an eval caller can reach level 0.
    unsigned seen;
  };
  // Without a file name (eval input) the level is raised by 3.
  for (const Case c :
       {Case{"f.m", 0, 0}, Case{"f.m", 2, 2}, Case{nullptr, 0, 3}, Case{nullptr, static_cast<unsigned>(-3), 0}}) {
    translation<TypeParam> t(this->w);
    this->run(t, "f\n", c.file, 0, c.level);
    EXPECT_EQ(m2irtest::last_seen.static_level, c.seen) << (c.file ? c.file : "no file") << " " << c.level;
  }
}

TYPED_TEST(DriverTest, TheOutputCountSetsTheExpressionLevel) {
  struct Case {
    ParserGoal goal;
    int outputs;
    int level;
    // The count of a pending assignment, or -1 where there is none. Only two or more outputs make
    // one, and the expression level is then -1. One output gives level 1 under both goals; with no
    // outputs the goal decides, 0 for goal 1 and -1 for goal 2.
    int pending;
  };
  for (const Case c : {Case{1, 0, 0, -1}, Case{2, 0, -1, -1}, Case{1, 1, 1, -1}, Case{2, 1, 1, -1}, Case{2, 2, -1, 2},
                       Case{1, 3, -1, 3}}) {
    translation<TypeParam> t(this->w);
    this->run(t, "f", "f.m", c.goal, 0, c.outputs);
    EXPECT_EQ(m2irtest::last_seen.expression_level, c.level) << c.goal << " " << c.outputs;
    EXPECT_EQ(m2irtest::last_seen.pending_outputs, c.pending) << c.goal << " " << c.outputs;
    EXPECT_EQ(this->w.context->lhs_node, nullptr) << "no pending node outlives the driver";
    // The level lives in the context, which the next case uses again, so the driver has to put it
    // back.
    EXPECT_EQ(this->w.context->expression_level, 0);
  }
}

TYPED_TEST(DriverTest, ASyntaxErrorIsRaisedWithFileLineAndColumn) {
  translation<TypeParam> t(this->w);
  try {
    this->run(t, "f\nx = (1 +\n");
    ADD_FAILURE() << "no error";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_NE(std::string(e.what()).find("File: f.m Line: 2 Column:"), std::string::npos) << e.what();
  }
  // The constructor of `t` set this to true, so false shows that the driver wrote it before it
  // threw.
  EXPECT_FALSE(t.is_script);
  EXPECT_EQ(t.term, nullptr);
}

TYPED_TEST(DriverTest, PragmasAreActedOnOnlyWithTheirOption) {
  const std::string source = "%#function a, b\n%#function\n%#inbounds i\n%#ok\n%#external\n%#event\n%#nosuch\nf\n";
  {
    translation<TypeParam> t(this->w);
    this->run(t, source);
    // Without the option the narrow text still yields its seven records, but they add no called
    // function and raise no warning.
    EXPECT_EQ(t.called_names(), (std::vector<std::string>{"f"}));
    EXPECT_TRUE(this->warnings().empty());
    // UTF-16 text carries no pragma records.
    EXPECT_EQ(t.pragma_count, (std::is_same_v<TypeParam, char> ? 7u : 0u));
  }
  // The option stays set in the context, so it holds for the translation below. The one above was
  // released at the end of its block.
  mps_set_M_to_IR_option(this->w.context, mir_option_compiler_pragmas, 1);
  translation<TypeParam> t(this->w);
  this->run(t, source);
  if constexpr (std::is_same_v<TypeParam, char16_t>) {
    EXPECT_EQ(t.called_names(), (std::vector<std::string>{"f"}));
    EXPECT_EQ(t.pragma_count, 0u);
    return;
  }
  EXPECT_EQ(t.called_names(), (std::vector<std::string>{"a", "b", "f"}));
  EXPECT_EQ(
      this->warnings(),
      (std::vector<std::string>{"mir_warning_call_of_non_function", "mir_warning_pfunction_names",
                                "mir_warning_unrecognized_pragma ' i'", "mir_warning_unrecognized_pragma '%#nosuch'"}));
  ASSERT_EQ(this->w.context->external_pragma_count, 2u);
  EXPECT_EQ(this->w.context->external_pragma_kinds[0], 1u);
  EXPECT_EQ(this->w.context->external_pragma_kinds[1], 2u);
  EXPECT_EQ(this->w.context->external_pragma_positions[0], source.find("%#external"));
  ASSERT_EQ(t.pragma_count, 7u);
  EXPECT_EQ(t.pragmas[2].offset, source.find("%#inbounds"));
}

// The cases share one context. A term left over from one would live beside the next translation,
// which then could not be the whole result, so each case has to end with no live term.
TYPED_TEST(DriverTest, TheReleaseFreesEveryTermAtOnceOnlyWhenTheTranslationHadThemAll) {
  // A release that freed the IR context's terms wholesale where another
  // term lives would free that one too: each case keeps one and prints it
  // after the release (under ASan a freed one is caught there).
  enum class kept { none, before, after, taken_out };
  for (const kept k : {kept::none, kept::before, kept::after, kept::taken_out}) {
    term_node* other = nullptr;
    // Made before the translation, this term is already in the IR context when the driver
    // finishes, so the result is not all there is and `whole_result` must not name it.
    if (k == kept::before) other = mps_make_int_term(this->w.common(), 0, 7);
    {
      translation<TypeParam> t(this->w);
      this->run(t, "g\nx = f;\nab = [1 2; 3 4];\n");
      ASSERT_NE(t.term, nullptr);
      EXPECT_EQ(this->w.context->whole_result == t.term, k != kept::before) << static_cast<int>(k);
      // Here `whole_result` was set when the driver returned, and the new term comes later. The
      // release has to notice it, or the 7 would be freed with the translation.
      if (k == kept::after) other = mps_make_int_term(this->w.common(), 0, 7);
      if (k == kept::taken_out) {
        // Operand 1 is the first statement, `g`. Replacing it by null detaches it from the result,
        // so a release that walks the result no longer reaches it, and the test becomes its owner.
        other = mps_operand(t.term, 1);
        mps_replace_term(this->w.ir(), other, nullptr);
      }
    }
    // The pointer must not outlive the term it names, or a later translation in this context would
    // meet a freed one.
    EXPECT_EQ(this->w.context->whole_result, nullptr);
    const long left = mps_ir_live_counts(this->w.ir()).terms;
    if (other == nullptr) {
      EXPECT_EQ(left, 0);
      continue;
    }
    EXPECT_EQ(this->w.print(other), k == kept::taken_out ? "[M-function g]" : "7") << static_cast<int>(k);
    // The kept term is the last one alive: deleting it brings the count to 0, which shows that the
    // release left nothing else behind.
    mps_delete_term_recursively(this->w.ir(), other);
    EXPECT_EQ(mps_ir_live_counts(this->w.ir()).terms, 0) << static_cast<int>(k);
  }
}

TYPED_TEST(DriverTest, TwoTranslationsAliveAtOnceAreReleasedEachOnItsOwn) {
  // Held by pointer so that it can be released while the later translation is alive; two locals
  // would be destroyed in the opposite order.
  auto first = std::make_unique<translation<TypeParam>>(this->w);
  this->run(*first, "x = f;\n");
  translation<TypeParam> second(this->w);
  this->run(second, "y = g;\n");
  // The terms of the first translation are still in the IR context, so the second result is not
  // the whole of it and each must be released by itself.
  EXPECT_EQ(this->w.context->whole_result, nullptr) << "the second had the context to itself";
  first.reset();
  // Printing reads the whole second term after the first is gone, so it would show any term freed
  // by mistake.
  EXPECT_EQ(this->w.print(second.term), "(; (= [M-function y] [M-function g]))");
}

// UTF-16 text carries no pragma records: the narrow driver alone.
using NarrowDriverTest = DriverTest<char>;
TEST_F(NarrowDriverTest, APragmaNameThatIsAMethodWarnsOfTheMethod) {
  using TypeParam = char;
  mps_set_M_to_IR_option(this->w.context, mir_option_compiler_pragmas, 1);
  // `m` is a method and not in the set of functions. The one warning expected is about the method;
  // the one for a call of a non-function must not come as well.
  known_methods = {"m"};
  translation<TypeParam> t(this->w);
  this->run(t, "%#function m\nf\n");
  EXPECT_EQ(this->warnings(), (std::vector<std::string>{"mir_warning_orvant_method_used 'm'"}));
  mfehost::array::clear_recorded_warnings();
  // This silences the warnings only. `m` and `q` still join the called functions, although `q` is
  // neither a known function nor a known method. The recorded list was cleared just before, so an
  // empty one speaks for this run alone.
  this->w.context->warnings_enabled = false;
  translation<TypeParam> quiet(this->w);
  this->run(quiet, "%#function m q\nf\n");
  EXPECT_TRUE(this->warnings().empty());
  EXPECT_EQ(quiet.called_names(), (std::vector<std::string>{"f", "m", "q"}));
}

TYPED_TEST(DriverTest, NoPragmaTokensWithTheirOptionOrWithoutPragmas) {
  translation<TypeParam> none(this->w);
  this->run(none, "% a comment\nf\n");
  EXPECT_EQ(none.pragma_count, 0u);
  EXPECT_EQ(none.pragmas, nullptr);
  mps_set_M_to_IR_option(this->w.context, mir_option_no_pragma_tokens, 1);
  translation<TypeParam> t(this->w);
  this->run(t, "%#ok\nf\n");
  EXPECT_EQ(t.pragma_count, 0u);
  EXPECT_EQ(t.pragmas, nullptr);
}

// The variable of the abstraction at the result's head: a script's function variable.
template <class T>
term_node* bind_a_variable(_M_to_IR_T<T>* context, _M_parse_tree_T<T>*) {
  _ir_context* ir = context->ir_context;
  variable_node* v = mps_new_variable(ir, "script");
  term_node* read = mps_new_variable_term(ir, 0, v);
  // The abstraction binds an array of one variable, hence the 1 and the address of `v`, and its
  // body just reads that variable.
  term_node* binding = mps_new_abstraction(ir, 0, 1, &v, read);
  // The abstraction is applied to the integer 1, so it is the head of the result and not the
  // result itself. The driver has to look through the application to find the bound variable.
  return mps_new_application(ir, 0, binding, {mps_make_int_term(context->common_context, 0, 1)});
}

TYPED_TEST(DriverTest, TheResultVariableIsTheFirstBoundAtTheHead) {
  // Replaces the handler that SetUp registered for the root of a file. The context belongs to this
  // test alone, so other tests keep the registered one.
  this->w.context->rule_handlers[FileGoal] = &bind_a_variable<TypeParam>;
  translation<TypeParam> t(this->w);
  this->run(t, "f\n");
  ASSERT_NE(t.result_variable, nullptr);
  EXPECT_STREQ(t.result_variable->name, "script");
  EXPECT_EQ(this->w.print(t.term), "((lambda (script) script) 1)");
}

template <class T>
term_node* fail_after_calls(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  // Converting the child first makes `g` and `f` pass through the called-function records, so
  // there is something to clean up when the error comes.
  term_node* partial = convert_node(context, &node->node.children[0]);
  // No owner guards the partial term, so the handler deletes it before it throws; otherwise it
  // would stay alive in the IR context.
  mps_delete_term_recursively(context->ir_context, partial);
  mxErrMsgId(ORVANT::legacy_two_part::mir_invalid_end_index(std::string("here")));
}

TYPED_TEST(DriverTest, AHandlerErrorPassesAndLeavesNothingBehind) {
  this->w.context->rule_handlers[FileGoal] = &fail_after_calls<TypeParam>;
  translation<TypeParam> t(this->w);
  try {
    this->run(t, "g\nf\n");
    ADD_FAILURE() << "no error";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), m2irtest::id_of("mir_invalid_end_index"));
  }
  // Nothing is handed to the caller, and the working state in the context is emptied too, although
  // calls were recorded before the error. What stayed there would turn up in the next translation.
  EXPECT_EQ(t.called_count, 0u);
  EXPECT_EQ(this->w.context->called_procedures.count(), 0u);
  EXPECT_EQ(ut_ghash_count(&this->w.context->symbol_table), 0u);
  EXPECT_EQ(this->w.context->generated_function_variables, nullptr);
}

TYPED_TEST(DriverTest, TheEvalEntryPointsKeepOnlyTheTerm) {
  using T = TypeParam;
  const std::basic_string<T> source = mfetest::widen<T>("g\nf");
  const auto* units = reinterpret_cast<const mir_source_unit<T>*>(source.c_str());
  _M_parse_tree_T<T>* tree = nullptr;
  term_node* statement = mps_statement_to_IR<T>(nullptr, &tree, this->w.context, units, source.size(),
                                                &is_known_function<T>, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(this->w.print(statement), "(; [M-function g] [M-function f])");
  EXPECT_EQ(tree->node.kind, StmtGoal);
  EXPECT_EQ(this->w.context->code_name, std::basic_string<T>(mfetest::widen<T>("EVAL String")));
  // This entry point runs its text at level 0, while the visible-name form further down is given 5
  // and is seen at 8, three more for the missing file name.
  EXPECT_EQ(m2irtest::last_seen.static_level, 0u);
  // The returned term belongs to the caller, so each one is dropped here before the test ends.
  this->w.drop(statement);
  const std::basic_string<T> expression = mfetest::widen<T>("h");
  // No callback tells functions from other names here, and `h` still becomes an M-function. The
  // last argument is 1; with 0 the next test expects the ans form for a lone name.
  term_node* value = mps_expression_to_IR<T>(
      nullptr, nullptr, this->w.context, reinterpret_cast<const mir_source_unit<T>*>(expression.c_str()),
      expression.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(this->w.print(value), "[M-function h]");
  this->w.drop(value);
  term_node* visible = mps_expression_to_IR_with_visible_names<T>(
      nullptr, nullptr, this->w.context, reinterpret_cast<const mir_source_unit<T>*>(expression.c_str()),
      expression.size(), 5, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(m2irtest::last_seen.static_level, 8u);
  this->w.drop(visible);
}

// The visible-name forms run at the caller's level (3 more for the missing
// file name), each with its own goal, and keep only the term.
TYPED_TEST(DriverTest, TheVisibleNameFormsParseTheirGoalAtTheCallersLevel) {
  using T = TypeParam;
  using entry = decltype(&mps_expression_to_IR_with_visible_names<T>);
  struct Case {
    // The three entry points have one signature, so a single pointer type serves the table.
    entry translate;
    const char* source;
    M_non_terminals root;
    const char* ir;
  };
  const Case cases[] = {
      {&mps_expression_to_IR_with_visible_names<T>, "g", ExprGoal, "[M-ans-function g]"},
      {&mps_eval_statement_to_IR_with_visible_names<T>, "g\nf", StmtGoal, "(; [M-function g] [M-function f])"},
      {&mps_file_statement_to_IR_with_visible_names<T>, "g\nf", FileGoal, "(; [M-function g] [M-function f])"},
  };
  for (unsigned level : {0u, 2u}) {
    for (const Case& c : cases) {
      const std::basic_string<T> source = mfetest::widen<T>(c.source);
      _M_parse_tree_T<T>* tree = nullptr;
      term_node* term = c.translate(nullptr, &tree, this->w.context,
                                    reinterpret_cast<const mir_source_unit<T>*>(source.c_str()), source.size(), level,
                                    nullptr, nullptr, &is_known_function<T>, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, 0);
      EXPECT_EQ(this->w.print(term), c.ir) << c.source;
      EXPECT_EQ(tree->node.kind, c.root) << c.source;
      EXPECT_EQ(m2irtest::last_seen.static_level, level + 3) << c.source;
      this->w.drop(term);
    }
  }
}

// Every allocation of a translation, failed in turn, raises the
// out-of-memory error and leaves nothing alive: no IR object, no block
// beyond those a translation keeps for the next (the parser's nodes).
TYPED_TEST(DriverTest, ATranslationThatRunsOutOfMemoryLeavesNothing) {
  mps_set_M_to_IR_option(this->w.context, mir_option_compiler_pragmas, 1);
  const std::string source = "%#function a b\n%#external\ng\nf\nx = g;\n";
  {
    // The first translation fills the storage that is kept for later ones. Without it the block
    // count below would be taken too early, and each later comparison would fail.
    translation<TypeParam> warm(this->w);
    this->run(warm, source);
  }
  const mps_live_counts live = mps_ir_live_counts(this->w.ir());
  const long blocks = ut_mem_live_blocks(this->w.memory);
  bool finished = false;
  // Each round fails one allocation later than the one before. If a translation made 40
  // allocations, rounds 1 to 40 would throw and round 41 would finish and end the loop.
  for (long n = 1; !finished; ++n) {
    // Stops the test if the translation never gets through.
    ASSERT_LT(n, 10000);
    {
      translation<TypeParam> t(this->w);
      // Armed after `t` is built, so the count starts with the translation's own allocations.
      ut_mem_fail_nth(this->w.memory, n);
      try {
        this->run(t, source);
        finished = true;
      } catch (const fl::except::IMsgIDException& e) {
        EXPECT_EQ(e.GetID(), m2irtest::id_of("nomem")) << "allocation " << n;
      }
      // Disarmed before `t` is released, and also after a run that finished with the failure still
      // waiting, so that it cannot strike outside the translation.
      ut_mem_fail_nth(this->w.memory, 0);
    }
    // Taken after the block has released `t`, so a failed translation and the finished one must
    // both come back to the same counts.
    const mps_live_counts now = mps_ir_live_counts(this->w.ir());
    EXPECT_EQ(now.constants, live.constants) << "allocation " << n;
    EXPECT_EQ(now.variables, live.variables) << "allocation " << n;
    EXPECT_EQ(now.terms, live.terms) << "allocation " << n;
    EXPECT_EQ(ut_mem_live_blocks(this->w.memory), blocks) << "allocation " << n;
  }
}

}  // namespace
