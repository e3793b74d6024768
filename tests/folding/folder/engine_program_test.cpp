// The term-rewriting engine running the small program of engine_test.rules:
// matching, building, declining, classes, runaway rule sets, substitution,
// labels, and installation that fails part way.

#include <gtest/gtest.h>

#include <array/mx_array.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "folding/folder/rule_installation.h"
#include "tests/folding/folder/engine_test_callbacks.h"
#include "tests/host/ir/ir_fixture.h"

extern const xf_program mps_engine_test_program;

namespace {

// The pointer to this struct is given to installation and comes back as the client argument of the
// callbacks, which is how they reach the contexts they build terms in.
struct engine_client {
  ir_world* w;
  _xf_engine_folder* engine;
  int declines;
};

engine_client* client_of(void* c) { return static_cast<engine_client*>(c); }

}  // namespace

// Reads the operands as int constants without looking at their kind and takes the position of the
// first, so the rule must match a run of at least one int constant. The operands are read and not
// deleted.
term_node* t_sum(void* client, _term_list* a) {
  engine_client* c = client_of(client);
  std::int32_t sum = 0;
  for (std::uint32_t i = 0; i < a->count; ++i) sum += a->terms[i]->constant->value.int_value;
  term_node* t = mps_make_int_constant_term(&c->w->common, mps_position(a->terms[0]), sum);
  // The callback labels its own new constant through the client's engine pointer, so client.engine
  // must be set before a rule with this callback fires.
  mps_xfe_label_constant(c->engine, &t);
  return t;
}

// A null result declines the match, and the engine goes on to the next rule for the same term. The
// count lets a test see how often that happened.
term_node* t_decline(void* client, _term_list*) {
  ++client_of(client)->declines;
  return nullptr;
}

// Returns the items separately and leaves their placement to the rule: for (twice 4) the list is
// 4, 9 and the result prints as (pair 9 4). The operand is cloned because it still belongs to the
// matched term.
_term_list* t_pair(void* client, _term_list* a) {
  engine_client* c = client_of(client);
  _term_list* list = mps_new_term_list(&c->w->ir, 2);
  list->terms[list->count++] = mps_clone_term(&c->w->ir, a->terms[0]);
  list->terms[list->count++] = mps_make_int_constant_term(&c->w->common, 0, 9);
  return list;
}

// A list of one item stands for the item itself, so (single 4) gives (wrap 4) with nothing around
// it.
_term_list* t_single(void* client, _term_list* a) {
  engine_client* c = client_of(client);
  _term_list* list = mps_new_term_list(&c->w->ir, 1);
  list->terms[list->count++] =
      mps_new_constant_application(&c->w->common, 0, "wrap", {mps_clone_term(&c->w->ir, a->terms[0])});
  return list;
}

// Unlike the callbacks above, this one owns its arguments. It hands the first back uncloned and
// must delete the second, or TearDown would count a term left over.
term_node* t_take(void* client, _term_list* a) {
  mps_delete_term_recursively(&client_of(client)->w->ir, a->terms[1]);
  return a->terms[0];
}

namespace {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { install(); }
  // The order matters: the transformer is cleared first because what it holds would count as live,
  // then the references are counted, and the block count comes last, once the contexts are empty.
  void TearDown() override {
    mps_xfst_clear(&state);
    const mps_live_counts live = mps_ir_live_counts(&w.ir);
    EXPECT_EQ(live.constants, 0) << "constant references left";
    EXPECT_EQ(live.terms, 0) << "terms left";
    w.clear();
    EXPECT_EQ(ut_mem_live_blocks(w.memory), 0) << "blocks left";
  }
  // Starts from a zeroed state, so it can be called again after mps_xfst_clear.
  void install() {
    state = _xf_standard_transformer{};
    mps_install_rule_program(&state, mps_engine_test_program, &w.common, &w.builtins, &client);
    client.engine = &state.engine;
  }

  // A term of the program's own heads, by name.
  term_node* at(const char* head, std::initializer_list<term_node*> operands) {
    return mps_new_constant_application(&w.common, 0, head, operands);
  }
  term_node* c(const char* name) { return mps_make_constant_string_term(&w.common, 0, name); }
  term_node* complex(double re, double im) { return mps_make_complex_constant_term(&w.common, 0, re, im); }
  // A constant term of an array constant holding `a` (taken).
  term_node* array(mxArray_tag* a) {
    return mps_make_constant_reference_term(&w.common, 0, mps_create_mxarray_constant(&w.builtins, a));
  }
  term_node* complex_array(double re, double im) {
    mxArray_tag* a = mxCreateDoubleMatrix(1, 1, mxCOMPLEX);
    mxGetPr(a)[0] = re;
    mxGetPi(a)[0] = im;
    return array(a);
  }
  // Takes the term: it is transformed, printed and deleted here, so the caller must not use it
  // afterwards. The engine gets the address of the pointer because the root itself may be
  // replaced.
  std::string transformed(term_node* t) {
    mps_xfe_transform(&state.engine, &t);
    std::string text = w.print(t);
    w.drop(t);
    return text;
  }

  ir_world w;
  engine_client client{&w, nullptr, 0};
  _xf_standard_transformer state{};
};

TEST_F(EngineTest, RewritesWhatTheRulesMatch) {
  struct row {
    const char* what;
    // A maker and not a term, so a row's term comes to life when its row runs and is deleted
    // before the next one is built.
    std::function<term_node*()> make;
    const char* expected;
  };
  // In the first row the run before k stops at the first k and yields 2; a longest run would have
  // reached the second and yielded 3. The "when" rows sort doubles: 3.0 and -0.0 give 1, NaN gives
  // 2, and 2.5 gives 3. So does 3e10, which is integral but does not fit in 32 bits. In "rewrites
  // inside rewrites" (h 5) first becomes (k 5), and the outer seq then matches with an empty run
  // before it, hence the bare (seq).
  const std::vector<row> rows = {
      {"a run matches as few operands as it can", [&] { return at("seq", {w.i(1), at("k", {w.i(2)}), at("k", {w.i(3)})}); },
       "(\"pair\" 2 (\"seq\" 1))"},
      {"a run of pairs", [&] { return at("f", {w.i(1), w.i(2), at("k", {w.i(5)}), w.i(6)}); },
       "(\"pair\" 5 (\"seq\" 6))"},
      {"an odd run before k matches no pairs", [&] { return at("f", {w.i(1), at("k", {w.i(5)})}); },
       "(\"f\" 1 (\"k\" 5))"},
      {"a run of none", [&] { return at("f", {at("k", {w.i(5)})}); }, "(\"pair\" 5 (\"seq\"))"},
      {"a callback over a run", [&] { return at("g", {w.i(1), w.i(2), w.i(3)}); }, "6"},
      {"a run of at least one", [&] { return at("g", {}); }, "(\"g\")"},
      {"every operand of a run in its class", [&] { return at("g", {w.i(1), w.d(2.5)}); }, "(\"g\" 1 2.5)"},
      {"a declining callback leaves the next rule", [&] { return at("h", {w.i(5)}); }, "(\"k\" 5)"},
      {"the items of a list callback", [&] { return at("twice", {w.i(4)}); }, "(\"pair\" 9 4)"},
      {"a single item is the result", [&] { return at("single", {w.i(4)}); }, "(\"wrap\" 4)"},
      {"keep stops the rules", [&] { return at("k", {w.i(0)}); }, "(\"k\" 0)"},
      {"an integral double", [&] { return at("when", {w.d(3.0)}); }, "(\"pair\" 3.0 1)"},
      {"negative zero is integral", [&] { return at("when", {w.d(-0.0)}); }, "(\"pair\" -0.0 1)"},
      {"past 32 bits", [&] { return at("when", {w.d(3e10)}); }, "(\"pair\" 3e+10 3)"},
      {"NaN", [&] { return at("when", {w.d(std::nan(""))}); }, "(\"pair\" NaN 2)"},
      {"a fraction", [&] { return at("when", {w.d(2.5)}); }, "(\"pair\" 2.5 3)"},
      {"a real complex", [&] { return at("when", {complex(1, 0)}); }, "(\"pair\" 1+0i 4)"},
      {"a complex", [&] { return at("when", {complex(1, 1)}); }, "(\"when\" 1+1i)"},
      {"a complex scalar array", [&] { return at("when", {complex_array(1, 2)}); }, "(\"pair\" [mxArray 1+2i] 5)"},
      {"a real array is no complex one", [&] { return at("when", {array(mxCreateDoubleScalar(1))}); },
       "(\"when\" [mxArray 1.0])"},
      {"nor is a complex row", [&] { return at("when", {array(mxCreateDoubleMatrix(1, 2, mxCOMPLEX))}); },
       "(\"when\" [mxArray matrix(1, 2, double) 0+0i 0+0i])"},
      {"a leaf rule", [&] { return at("pair", {w.i(7), w.i(7)}); }, "(\"pair\" 8 8)"},
      {"a thunk called at once", [&] { return mps_new_application(&w.ir, 0, mps_new_abstraction(&w.ir, 0, 0, nullptr, w.i(5)), {}); }, "5"},
      {"a callback that takes its arguments", [&] { return at("taken", {w.i(1), w.i(2)}); }, "1"},
      {"a map over a run with the parts of each", [&] { return at("cell", {at("pair", {w.i(1), w.i(2)}), at("pair", {w.i(3), w.i(4)})}); },
       "(\"seq\" (\"pair\" 2 1) (\"pair\" 4 3))"},
      {"rewrites inside rewrites", [&] { return at("seq", {at("h", {w.i(5)}), at("twice", {at("g", {w.i(1), w.i(2)})})}); },
       "(\"pair\" 5 (\"seq\"))"},
      {"the rule notation of constants", [&] { return at("notation", {}); },
       "(\"seq\" [M-function sin] [M-ans-function disp] [M-procedure f] [mxArray 1.5] [mxArray true] "
       "[mxArray 'it''s'] [mxArray matrix(2, 1, int8) 1 -2] [mxArray matrix(0, 0, double) ] [type double] 'text' -3 "
       "2.5 NaN -Inf false nop (\"leaf\"))"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(transformed(r.make()), r.expected);
  }
  // Two rows contain a term with head h, the declining row and the one with rewrites inside
  // rewrites, and the callback declines once for each.
  EXPECT_EQ(client.declines, 2);
}

// No class is on after installation, so a rule that belongs to a class leaves its term alone until
// the class is selected.
TEST_F(EngineTest, ClassesSelectRules) {
  EXPECT_EQ(transformed(at("run", {w.i(1)})), "(\"run\" 1)");
  // One flag for each class in index order; flag i becomes bit i of the mask, so {1, 0} gives 0x1.
  const unsigned first[] = {1, 0};
  EXPECT_EQ(mps_xfe_set_classes(&state.engine, first), 0x1u);
  EXPECT_EQ(transformed(at("run", {w.i(1)})), "10");
  // The mask replaces the earlier selection and does not add to it: the result changes from 10 to
  // 20.
  mps_xfe_set_class_mask(&state.engine, 0x2);
  EXPECT_EQ(transformed(at("run", {w.i(1)})), "20");
  EXPECT_EQ(mps_xf_get_class_index_(state.engine.class_names, 2, "second"), 1);
  EXPECT_EQ(mps_xf_get_class_index_(state.engine.class_names, 2, "third"), -1);
  // A null name and an empty table are answered like an unknown name, with -1.
  EXPECT_EQ(mps_xf_get_class_index_(state.engine.class_names, 2, nullptr), -1);
  EXPECT_EQ(mps_xf_get_class_index_(nullptr, 0, "first"), -1);
}

// When the step limit is hit the engine throws and leaves the partly rewritten term with the
// caller, who still has to delete it.
TEST_F(EngineTest, RunawayRuleSetsEndWithAnError) {
  mps_xfe_set_step_limit(&state.engine, 1000);
  term_node* t = at("loop-a", {w.i(1)});
  EXPECT_THROW(mps_xfe_transform(&state.engine, &t), xf_runaway_error);
  w.drop(t);
  t = at("deep", {w.i(1)});
  EXPECT_THROW(mps_xfe_transform(&state.engine, &t), xf_runaway_error);
  w.drop(t);
  // The engine is usable again afterwards.
  EXPECT_EQ(transformed(at("g", {w.i(1), w.i(1)})), "2");
}

// With 100000 terms nested in one another, a transform that called itself for each level would
// risk running out of stack.
TEST_F(EngineTest, DeepTermsTransformWithoutRecursion) {
  term_node* t = at("k", {w.i(3)});
  for (int i = 0; i < 100000; ++i) t = at("wrap", {t});
  mps_xfe_transform(&state.engine, &t);
  // The walk goes inward through the argument of wrap until the head differs from the outermost
  // one, so that just the innermost term has to be printed.
  term_node* inner = t;
  while (mps_head_constant(inner) == mps_head_constant(t)) inner = inner->operands[1];
  EXPECT_EQ(w.print(inner), "(\"k\" 3)");
  w.drop(t);
}

// Replacing (wrap 2) by (k 3) gives (seq (k 3) (wrap (k 3))), which no longer is in normal form.
// The engine rewrites it on the spot, and the seq rule yields (pair 3 (seq)). The terms from and
// to stay with the caller.
TEST_F(EngineTest, SubstitutesAndRenormalises) {
  term_node* t = at("seq", {at("wrap", {w.i(2)}), at("wrap", {at("wrap", {w.i(2)})})});
  term_node* from = at("wrap", {w.i(2)});
  term_node* to = at("k", {w.i(3)});
  mps_xfe_substitute(&state.engine, &w.ir, &t, from, to);
  EXPECT_EQ(w.print(t), "(\"pair\" 3 (\"seq\"))");
  w.drop(t);
  w.drop(from);
  w.drop(to);
}

TEST_F(EngineTest, LabelsConstantsByTheirCells) {
  // The label is an index into the pattern strings. The text is copied before the term is dropped,
  // and the helper takes the term.
  auto label = [&](term_node* t) {
    std::string s = state.pattern_ids.strings[mps_xfe_label_of(&state.engine, t)];
    w.drop(t);
    return s;
  };
  EXPECT_EQ(label(w.d(4.0)), "C[double int32]");
  EXPECT_EQ(label(w.d(0.5)), "C[double other]");
  EXPECT_EQ(label(w.d(std::nan(""))), "C[double nan]");
  EXPECT_EQ(label(complex(1, 0)), "C[complex real]");
  EXPECT_EQ(label(w.i(7)), "C[=7]");
  EXPECT_EQ(label(w.s("x")), "C");
  EXPECT_EQ(label(w.v(w.variable("x"))), "V");
}

// The rule fires once in each transform, so the report shows one line with a count of 2, and rules
// that did not fire are not listed.
TEST_F(EngineTest, ReportsTheRewritesByRuleName) {
  EXPECT_EQ(transformed(at("g", {w.i(1), w.i(2)})), "3");
  EXPECT_EQ(transformed(at("g", {w.i(2), w.i(2)})), "4");
  std::FILE* out = std::tmpfile();
  // Passing true also resets the counters, which the arc count at the end relies on.
  mps_xfdbg_transformation_report(&state.debug, true, out);
  std::rewind(out);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  EXPECT_STREQ(line, "       2  sum\n");
  EXPECT_EQ(std::fgets(line, sizeof line, out), nullptr);
  std::fclose(out);
  // Every arc of the program is unused again after the reset.
  EXPECT_EQ(mps_xfdbg_report_unused_arcs(&state.debug, mps_engine_test_program.arc_lists),
            static_cast<int>(mps_engine_test_program.header.arcs));
}

// Makes the first allocation of an installation fail, then the second, and so on, until n is past
// the number an installation needs and it succeeds.
TEST_F(EngineTest, FailedInstallationsLeaveNothingBehind) {
  // SetUp has installed the program already; clearing it gives the block count to which a failed
  // installation must return.
  mps_xfst_clear(&state);
  const long before = ut_mem_live_blocks(w.memory);
  for (long n = 1;; ++n) {
    ut_mem_fail_nth(w.memory, n);
    state = _xf_standard_transformer{};
    try {
      mps_install_rule_program(&state, mps_engine_test_program, &w.common, &w.builtins, &client);
    } catch (const std::exception&) {
      EXPECT_EQ(ut_mem_live_blocks(w.memory), before) << "allocation " << n;
      EXPECT_EQ(state.installed, 0);
      continue;
    }
    // The failure for allocation n is still pending after a successful run and would strike in the
    // transform below if it were not switched off.
    ut_mem_fail_nth(w.memory, 0);
    break;
  }
  client.engine = &state.engine;
  EXPECT_EQ(transformed(at("g", {w.i(1), w.i(2)})), "3");
}

TEST_F(EngineTest, ProgramsThatNameWhatTheHostLacksAreRefused) {
  mps_xfst_clear(&state);
  xf_program bad = mps_engine_test_program;
  // The table is copied because the program struct holds just a pointer to it, and writing through
  // that would change the program for the other tests.
  std::vector<const char*> constants(bad.constants, bad.constants + bad.constant_count);
  constants.back() = "[mxArray quaternion 1]";
  bad.constants = constants.data();
  state = _xf_standard_transformer{};
  EXPECT_THROW(mps_install_rule_program(&state, bad, &w.common, &w.builtins, &client), xf_program_error);
  EXPECT_EQ(state.installed, 0);
  // Installing the good program again shows that the refusal left the contexts usable, and gives
  // TearDown an installed state to clear.
  install();
}

}  // namespace
