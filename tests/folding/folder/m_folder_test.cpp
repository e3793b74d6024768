// The M folder's interface: classes and masks, installation and clearing,
// the two fold forms, verbosity, TVO, xparfor, and failures part way.

#include <cstring>
#include <string>

#include "folding/folder/rule_installation.h"
#include "folding/folder/tvo_transformer.h"
#include "folding/folder/xparfor.h"
#include "tests/folding/fold_fixture.h"

namespace {

// Names, help numbers and indices are read without a folder, so a caller can build a selection
// array before installing one. The order of the names is the order of the flags in that array.
TEST(FolderClasses, NeedNoInstalledFolder) {
  EXPECT_EQ(mps_folder_get_num_classes(), 8u);
  const char* names[] = {"fold_mxarrays_no_idioms", "percolate_simple_types", "fold_mxarrays",
                         "fold_scalar_mxarrays",    "fold_non_scalar_mxarrays", "optimize_integer_for_loops",
                         "optimize_conditionals",   "on_for_orvant_off_for_tvo"};
  const std::uint64_t help[] = {0x31006e, 0x31006a, 0x31006b, 0x310065, 0x310066, 0x310068, 0x310069, 0x31006f};
  for (unsigned i = 0; i < 8; ++i) {
    EXPECT_STREQ(mps_folder_get_class_name(i), names[i]);
    EXPECT_EQ(mps_folder_get_class_help(i), help[i]);
    EXPECT_EQ(mps_folder_get_class_index(names[i]), static_cast<int>(i));
  }
  // Past the last class there is nothing to read.
  EXPECT_EQ(mps_folder_get_class_name(8), nullptr);
  EXPECT_EQ(mps_folder_get_class_help(8), 0u);
  EXPECT_EQ(mps_folder_get_class_index("fold_everything"), -1);
  // The TVO program has no classes, so even a name known to the M folder gives -1.
  EXPECT_EQ(mps_tvo_get_class_index("fold_mxarrays"), -1);
}

// Both programs begin with the same three rules, and their tables must agree with one another,
// since the engine goes from a final number to a rule and from there to its name.
TEST(RulePrograms, HaveTheirTablesInOrder) {
  for (const xf_program* p : {&mps_m_folder_program, &mps_tvo_program}) {
    SCOPED_TRACE(p->name);
    EXPECT_STREQ(p->rule_names[0], "semicolon-elimination");
    EXPECT_STREQ(p->rule_names[1], "flatten-semi");
    EXPECT_STREQ(p->rule_names[2], "_semilist");
    // Final numbers start at 1 and entry 0 stays null, while rule_name_index starts at 0. That is
    // why the loop reads it at f - 1.
    EXPECT_EQ(p->final_rules[0], nullptr);
    for (std::uint32_t f = 1; f <= p->header.finals; ++f) {
      ASSERT_NE(p->final_rules[f], nullptr);
      EXPECT_LT(p->rule_name_index[f - 1], p->rule_name_count);
      EXPECT_STREQ(p->final_rules[f]->name, p->rule_names[p->rule_name_index[f - 1]]);
    }
    EXPECT_STREQ(p->pattern_strings[0], "Bottom");
    EXPECT_STREQ(p->pattern_strings[p->pattern_count - 1], "Max");
    EXPECT_STREQ(p->pattern_strings[p->splits[2]], "T");
  }
  // The counts and the last names pin the tables down: with 423 names the last index is 422, so a
  // rule added or removed shows up here.
  EXPECT_EQ(mps_m_folder_program.rule_name_count, 423u);
  EXPECT_STREQ(mps_m_folder_program.rule_names[3], "fold-plus-int");
  EXPECT_STREQ(mps_m_folder_program.rule_names[422], "remove-function-body-wrapper");
  EXPECT_EQ(mps_m_folder_program.class_count, 8u);
  EXPECT_EQ(mps_tvo_program.rule_name_count, 107u);
  EXPECT_STREQ(mps_tvo_program.rule_names[106], "opt-assign-paren-pointer");
  EXPECT_EQ(mps_tvo_program.class_count, 0u);
  EXPECT_EQ(mps_tvo_program.callback_count, 0u);
}

// The last argument of a fold chooses the classes: true takes all_array_mask, false takes
// scalar_array_mask, and an array of flags is turned into a mask of its own. The engine keeps the
// mask after the fold, which is how it can be read here.
TEST_F(FoldTest, InstallationKeepsTheTwoMasks) {
  EXPECT_EQ(w.folder.all_array_mask, 0x13f5u);
  EXPECT_EQ(w.folder.scalar_array_mask, 0x1120u);
  EXPECT_EQ(w.folder.host_value, 42u);
  EXPECT_EQ(w.folder.verbose, 0);
  EXPECT_EQ(w.folder.builtins, &w.builtins);
  EXPECT_EQ(w.folder.state->engine, &w.folder.state->engine_state);
  EXPECT_EQ(w.context()->host_value, 42u);
  EXPECT_EQ(w.engine()->client, w.context());
  EXPECT_EQ(w.engine()->class_count, 8u);
  w.drop(mps_xf_fold_mf_term(&w.folder, w.nop(), "x = 1;", nullptr, true));
  EXPECT_EQ(mps_xfe_class_mask(w.engine()), 0x13f5u);
  EXPECT_STREQ(w.context()->source, "x = 1;");
  w.drop(mps_xf_fold_mf_term(&w.folder, w.nop(), "", nullptr, false));
  EXPECT_EQ(mps_xfe_class_mask(w.engine()), 0x1120u);
  auto conditionals = w.classes({"optimize_conditionals"});
  w.drop(mps_xf_fold_mf_term(&w.folder, w.nop(), "", nullptr, conditionals.data()));
  // One class selected gives a mask with several bits set, so a mask of this folder cannot be read
  // as one bit for each class index.
  EXPECT_EQ(mps_xfe_class_mask(w.engine()), 0x4d2u);
}

// A scalar fold turns the two literals into array constants but leaves the horzcat. The result is
// an ordinary term that can be folded again, and the second fold with true joins them into a 1 by
// 2 matrix.
TEST_F(FoldTest, ScalarFoldsLeaveVectorsAlone) {
  term_node* row = w.app(mps_builtin::horzcat, {w.int_literal(1), w.int_literal(2)});
  row = mps_xf_fold_mf_term(&w.folder, row, "", nullptr, false);
  EXPECT_EQ(w.print(row), "(horzcat [mxArray 1.0] [mxArray 2.0])");
  row = mps_xf_fold_mf_term(&w.folder, row, "", nullptr, true);
  EXPECT_EQ(w.print(row), "[mxArray matrix(1, 2, double) 1.0 2.0]");
  w.drop(row);
}

// Clearing resets the pointers to null, and a cleared folder is accepted again. TearDown depends
// on this too, because release() clears the folder once more.
TEST_F(FoldTest, ClearingTwiceIsHarmless) {
  mps_xf_clear_M_folder(&w.folder);
  EXPECT_EQ(w.folder.state, nullptr);
  EXPECT_EQ(w.folder.builtins, nullptr);
  mps_xf_clear_M_folder(&w.folder);
  EXPECT_EQ(w.folder.state, nullptr);
}

// Both ways of reading x become the plain (@ x), and the nop between them is dropped, whereas the
// folder's own rules keep the nops of a sequence.
TEST_F(FoldTest, TvoRewritesForTheNewerEngine) {
  variable_node* x = w.var("x");
  term_node* t = w.seq({w.app(mps_common::at0, {w.v(x)}), w.nop(), w.app(mps_builtin::indexref, {w.s("x"), w.read(x)})});
  t = mps_tvo_transform(&w.folder, t, nullptr);
  EXPECT_EQ(w.print(t), "(; (@ x) (@ x))");
  w.drop(t);
  // What the folder makes of `while true`, TVO turns back.
  auto l = w.loop();
  // The abstraction gets copies of the loop variables; the originals stay in the world's list and
  // are dropped by release().
  variable_node* f[2] = {mps_copy_variable(&w.ir, l.continue_variable), mps_copy_variable(&w.ir, l.break_variable)};
  term_node* loop = w.app(mps_builtin::while_loop, {w.thunk(w.app(mps_builtin::condition, {w.int_literal(1)})),
                                                    mps_new_abstraction(&w.ir, 0, 2, f, w.nop())});
  // With optimize_conditionals on, the literal condition 1 is seen to be true and the while
  // becomes a "repeat" without a condition.
  auto classes = w.classes({"fold_mxarrays", "optimize_conditionals"});
  loop = mps_xf_fold_mf_term(&w.folder, loop, "", nullptr, classes.data());
  EXPECT_EQ(w.print(loop), "(\"repeat\" (lambda (continue% break%) (nop)))");
  loop = mps_tvo_transform(&w.folder, loop, nullptr);
  EXPECT_EQ(w.print(loop), "(while (lambda () true) (lambda (continue% break%) (nop)))");
  w.drop(loop);
}

TEST(FolderVerbosity, PrintsFoldedTermsFromLevelTwo) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    testing::internal::CaptureStderr();
    {
      // The world lives in an inner scope so that it is gone before the captured text is read, and
      // output written during clearing is part of it.
      fold_world w(level);
      EXPECT_EQ(w.folder.verbose, level > 1 ? 1 : 0);
      w.drop(mps_xf_fold_mf_term(&w.folder, w.call("plus", {w.int_literal(1), w.int_literal(1)}), "", nullptr, true));
      w.release();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    if (level == 1) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find("[mxArray 2.0]\n"), std::string::npos) << err;
      EXPECT_NE(err.find(" T:"), std::string::npos) << "the descendant dump";
    }
  }
}

// Each of the two literals is converted by one rule firing and the addition is one more, which
// gives the counts 2 and 1.
TEST_F(FoldTest, ReportsTheRulesApplied) {
  w.drop(mps_xf_fold_mf_term(&w.folder, w.call("plus", {w.int_literal(1), w.int_literal(1)}), "", nullptr, true));
  testing::internal::CaptureStdout();
  mps_xf_transformation_report(&w.folder, true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("       2  fold-bool-or-int-to-mxarray\n"), std::string::npos) << out;
  EXPECT_NE(out.find("       1  percolate-binary-double-to-mxarray\n"), std::string::npos) << out;
  EXPECT_GT(mps_folder_count_unused_arcs(&w.folder), 0);
  mps_xf_clear_term_type_annotations(&w.folder);
  EXPECT_EQ(w.folder.state->engine->pattern_ids.labels, 0u);
}

// The second call returns the same pointer and sets the context up anew, so afterwards it refers
// to the second engine and no longer to the first.
TEST_F(FoldTest, XparforKeepsOneContextForTheProcess) {
  _xf_standard_transformer_xparfor first{}, second{};
  void* a = initialize_xparfor(&first, &w.common, nullptr);
  void* b = initialize_xparfor(&second, &w.common, nullptr);
  EXPECT_EQ(a, b);
  const auto* context = static_cast<const _fold_constant_function*>(b);
  EXPECT_EQ(context->engine, &second.engine);
  EXPECT_EQ(context->common, &w.common);
  EXPECT_EQ(context->annotations, nullptr);
  terminate_xparfor(&second, b, nullptr);
}

TEST(FolderFailures, InstallFoldAndClearLeakNothing) {
  // Each allocation of installing, folding and clearing fails once in turn,
  // until a run needs fewer allocations than the one that would fail.
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    ir_world w;
    _annotation_table* annotations = mps_new_source_strings_annotation_table(&w.ir);
    M_folder_struct folder{};
    // The term is built before the failure is armed, so its own allocations are not among those
    // counted from start.
    term_node* t = w.app(mps_builtin::vertcat,
                         {w.app(mps_builtin::horzcat, {w.i(1), w.i(2)}), w.app(mps_builtin::horzcat, {w.i(3), w.i(4)})});
    const long start = ut_mem_allocation_count(w.memory);
    ut_mem_fail_nth(w.memory, n);
    try {
      mps_xf_initialize_M_folder(&folder, &w.builtins, annotations, 0, 0);
      // A failing fold deletes the term itself.
      term_node* folded = mps_xf_fold_mf_term(&folder, t, "", nullptr, true);
      t = nullptr;
      w.drop(folded);
    } catch (const std::exception&) {
      // A failed installation leaves a null state. If the state exists, the folder got far enough
      // to be cleared in the normal way.
      EXPECT_TRUE(folder.state == nullptr || folder.builtins != nullptr);
    }
    // A null state means the fold was not reached and the term still belongs to the test.
    // Otherwise the fold has taken it, whether it succeeded or threw.
    if (folder.state == nullptr) w.drop(t);
    mps_xf_clear_M_folder(&folder);
    // Read after the clearing, so that allocations made there are covered as well. If a run makes
    // 40 allocations, n = 40 still counts as failed and n = 41 ends the loop.
    const bool failed = ut_mem_allocation_count(w.memory) - start >= n;
    ut_mem_fail_nth(w.memory, 0);
    const mps_live_counts live = mps_ir_live_counts(&w.ir);
    EXPECT_EQ(live.terms, 0);
    EXPECT_EQ(live.constants, 0);
    EXPECT_EQ(live.variables, 0);
    mps_delete_annotation_table(&w.ir, annotations);
    w.clear();
    EXPECT_EQ(ut_mem_live_blocks(w.memory), 0);
    if (!failed || HasFailure()) break;
  }
}

}  // namespace
