// Terms: references, parent links, growth, clones, comparison, replacement,
// deletion and lists.
#include <functional>
#include <string>
#include <vector>

#include <ir/ir_annotations.h>
#include <ir/ir_state.h>

#include "ir_fixture.h"

namespace {

class Terms : public IrTest {};

TEST_F(Terms, TermsHoldReferencesOfTheirOwn) {
  _constant* c = mps_new_int_constant(&w.common, 5);
  variable_node* x = w.variable("x");
  term_node* ct = mps_new_constant_term(&w.ir, 3, c);
  term_node* vt = w.v(x, 4);
  w.drop(c, x);
  EXPECT_EQ(ct->constant->value.int_value, 5);
  EXPECT_STREQ(vt->variable->name, "x");
  EXPECT_EQ(mps_kind(ct), mps_constant_term);
  EXPECT_EQ(mps_kind(vt), mps_variable_term);
  EXPECT_EQ(mps_position(vt), 4u);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).variables, 1);
  w.drop(ct, vt);
}

TEST_F(Terms, PositionsKeepThirtyBitsAndClampLargerOnes) {
  const unsigned long cases[][2] = {{0, 0}, {12, 12}, {0x3FFFFFFF, 0x3FFFFFFF}, {0x40000000, 0x3FFFFFFF},
                                    {0xFFFFFFFFFFul, 0x3FFFFFFF}};
  for (const auto& k : cases) {
    term_node* t = w.app(mps_common::nop, {}, k[0]);
    EXPECT_EQ(mps_position(t), k[1]) << k[0];
    EXPECT_EQ(mps_kind(t), mps_application_term);
    mps_set_position(t, k[0] + 1);
    EXPECT_EQ(mps_kind(t), mps_application_term) << "the kind survives a new position";
    w.drop(t);
  }
}

TEST_F(Terms, AppendingSetsParentsAndGrowsWithoutReordering) {
  term_node* app = mps_new_protected_application(&w.ir, 0, 1, w.s("f"));
  EXPECT_EQ(mps_head(app)->parent, app);
  std::vector<term_node*> appended;
  for (int k = 0; k < 100; ++k) {
    appended.push_back(w.i(k));
    mps_append_operand(&w.ir, app, appended.back());
  }
  ASSERT_EQ(mps_operand_count(app), 101u);
  EXPECT_GE(app->capacity, 101u);
  for (int k = 0; k < 100; ++k) {
    EXPECT_EQ(mps_operand(app, k + 1), appended[k]);
    EXPECT_EQ(appended[k]->parent, app);
  }
  // Operands given at once are linked the same way; empty slots stay empty.
  term_node* two = mps_new_application(&w.ir, 9, w.s("g"), {w.i(1), nullptr});
  EXPECT_EQ(w.print(two), "('g' 1 _)");
  EXPECT_EQ(mps_operand(two, 1)->parent, two);
  term_node* body = w.i(2);
  variable_node* x = w.variable("x");
  term_node* lambda = mps_new_abstraction(&w.ir, 0, 1, &x, body);
  EXPECT_EQ(body->parent, lambda);
  w.drop(app, two, lambda);
}

TEST_F(Terms, ApplicationsOfEverySizeKeepTheirEntriesThroughGrowth) {
  // Small applications keep their entries inside their record and move them
  // out when they outgrow it; both kinds print, clone, compare and delete
  // alike, whether made whole, with room, or grown by appending.
  struct Case {
    int made;      // operands given to the maker
    int appended;  // operands appended afterwards
  };
  const Case cases[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 3}, {2, 0}, {2, 1}, {2, 2}, {3, 0},
                        {3, 1}, {3, 5}, {6, 0}, {7, 0}, {7, 1}, {8, 0}, {8, 9}, {20, 3}};
  for (const Case& k : cases) {
    std::vector<term_node*> given;
    std::string expected = "('f'";
    for (int n = 0; n < k.made; ++n) {
      given.push_back(n % 3 == 2 ? nullptr : w.i(n));
      expected += n % 3 == 2 ? " _" : " " + std::to_string(n);
    }
    term_node* app = mps_new_application(&w.ir, 7, w.s("f"), given.size(), given.data());
    for (int n = 0; n < k.appended; ++n) {
      mps_append_operand(&w.ir, app, w.i(100 + n));
      expected += " " + std::to_string(100 + n);
    }
    expected += ")";
    const std::string label = std::to_string(k.made) + "+" + std::to_string(k.appended);
    EXPECT_EQ(w.print(app), expected) << label;
    ASSERT_EQ(mps_operand_count(app), static_cast<std::uint32_t>(k.made + k.appended + 1)) << label;
    for (std::uint32_t n = 0; n < mps_operand_count(app); ++n) {
      if (mps_operand(app, n) != nullptr) {
        EXPECT_EQ(mps_operand(app, n)->parent, app) << label << " entry " << n;
      }
    }
    term_node* copy = mps_clone_term(&w.ir, app);
    EXPECT_EQ(mps_compare_terms_ignore_annot(app, copy), 0) << label;
    EXPECT_EQ(mps_position(copy), 7u) << label;
    // The node alone goes; its entries stay the caller's.
    std::vector<term_node*> entries(app->operands, app->operands + app->count);
    mps_delete_term(&w.ir, app);
    for (term_node* e : entries) w.drop(e);
    // Room asked for up front holds the same entries without growing.
    term_node* roomy = mps_new_protected_application(&w.ir, 0, k.made + k.appended, w.s("f"));
    EXPECT_GE(roomy->capacity, mps_operand_count(copy)) << label;
    term_node** room = roomy->operands;
    for (std::uint32_t n = 1; n < mps_operand_count(copy); ++n) {
      mps_append_operand(&w.ir, roomy, mps_clone_term(&w.ir, mps_operand(copy, n)));
    }
    EXPECT_EQ(roomy->operands, room) << label << ": no growth within the room";
    EXPECT_EQ(mps_compare_terms_ignore_annot(roomy, copy), 0) << label;
    w.drop(copy, roomy);
  }
}

TEST_F(Terms, ATermDetachedFromADeletedTreeOutlivesIt) {
  // Subterms of every storage kind are taken out of a tree before the tree
  // goes; the records the delete gives back are then taken again for new
  // terms, which must not disturb the kept ones.
  variable_node* x = w.variable("x");
  term_node* small = w.app(mps_common::at, {w.v(x)});
  term_node* grown = mps_new_protected_application(&w.ir, 0, 0, w.s("g"));
  for (int k = 0; k < 12; ++k) mps_append_operand(&w.ir, grown, w.i(k));
  term_node* leaf = w.i(42);
  term_node* tree = w.app(mps_builtin::horzcat, {small, w.app(mps_builtin::vertcat, {grown, w.i(1)}), leaf});
  const std::string small_text = w.print(small);
  const std::string grown_text = w.print(grown);
  for (term_node* kept : {small, grown, leaf}) mps_replace_term(&w.ir, kept, nullptr);
  w.drop(tree);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, 3 + 14 + 1);
  std::vector<term_node*> fresh;
  for (int k = 0; k < 50; ++k) fresh.push_back(w.app(mps_builtin::horzcat, {w.i(k), w.v(x)}));
  EXPECT_EQ(w.print(small), small_text);
  EXPECT_EQ(w.print(grown), grown_text);
  EXPECT_EQ(w.print(leaf), "42");
  EXPECT_EQ(small->parent, nullptr);
  for (term_node* t : fresh) w.drop(t);
  w.drop(small, grown, leaf, x);
}

TEST_F(Terms, RecordsGivenBackByADeleteAreTakenAgainWithoutAllocating) {
  // Once while a kept term holds the context open, once after the context's
  // last term went: making the same shape again needs no new memory.
  _constant* c = mps_new_int_constant(&w.common, 3);
  variable_node* x = w.variable("x");
  std::function<term_node*(int)> build = [&](int depth) -> term_node* {
    if (depth == 0) return mps_new_constant_term(&w.ir, 0, c);
    term_node* operands[9];
    for (int k = 0; k < 9; ++k) operands[k] = k % 2 == 0 ? build(depth - 1) : w.v(x);
    // Sizes of every storage kind: 2, 3, 6 and 10 entries.
    const int sizes[] = {1, 2, 5, 9};
    term_node* app = mps_new_application(&w.ir, 0, mps_new_constant_term(&w.ir, 0, c), sizes[depth % 4], operands);
    for (int k = sizes[depth % 4]; k < 9; ++k) w.drop(operands[k]);
    return app;
  };
  term_node* kept = build(2);
  for (bool context_empties : {false, true}) {
    if (context_empties) {
      w.drop(kept);
      kept = nullptr;
    }
    term_node* t = build(4);
    const long terms = mps_ir_live_counts(&w.ir).terms;
    w.drop(t);
    const long allocations = ut_mem_allocation_count(w.memory);
    t = build(4);
    EXPECT_EQ(ut_mem_allocation_count(w.memory), allocations) << "context empties: " << context_empties;
    EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, terms);
    w.drop(t);
  }
  EXPECT_EQ(c->references, 1u);
  EXPECT_EQ(x->references, 1u);
  w.drop(c, x);
}

TEST_F(Terms, ADeleteInsideADeleteKeepsBothTrue) {
  // A host's source annotation that is itself a term: when the variable's
  // last reference goes during a recursive delete, the annotation's term is
  // deleted from within it.
  mps_set_variable_source_annotation_destructor(&w.ir, [](_ir_context* ir, void* annotation) {
    mps_delete_term_recursively(ir, static_cast<term_node*>(annotation));
  });
  variable_node* x = w.variable("x");
  term_node* inner = w.app(mps_builtin::horzcat, {w.i(1), w.app(mps_common::at, {w.i(2)}), w.i(3)});
  mps_set_variable_source_annotation(&w.ir, x, inner);
  term_node* outer = w.app(mps_builtin::vertcat, {w.v(x), w.i(4), w.app(mps_common::at, {w.i(5)})});
  w.drop(x);  // the outer term holds the last reference
  w.drop(outer);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, 0);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).variables, 0);
  // The records both deletes gave back are whole and taken again.
  std::vector<term_node*> fresh;
  for (int k = 0; k < 20; ++k) fresh.push_back(w.app(mps_builtin::horzcat, {w.i(k), w.i(k + 1)}));
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(w.print(fresh[k]), "(horzcat " + std::to_string(k) + " " + std::to_string(k + 1) + ")");
  }
  for (term_node* t : fresh) w.drop(t);
  mps_set_variable_source_annotation_destructor(&w.ir, mps_delete_M_variable_annotation);
}

TEST_F(Terms, ACloneComparesEqualAndSharesVariablesAndConstants) {
  variable_node* x = w.variable("x");
  variable_node* y = w.variable("y");
  variable_node* bound[] = {mps_copy_variable(&w.ir, x), mps_copy_variable(&w.ir, y)};
  term_node* t = mps_new_abstraction(
      &w.ir, 1, 2, bound, w.app(mps_builtin::assign, {w.v(y, 5), w.app(mps_common::at, {w.v(x, 6)}, 6)}, 5));
  term_node* copy = mps_clone_term(&w.ir, t);
  EXPECT_NE(copy, t);
  EXPECT_EQ(copy->parent, nullptr);
  EXPECT_EQ(mps_compare_terms_ignore_annot(t, copy), 0);
  EXPECT_EQ(w.print(copy, mps_unparse_positions), w.print(t, mps_unparse_positions));
  EXPECT_EQ(copy->variables[0], x);
  EXPECT_EQ(copy->body->operands[0]->constant, t->body->operands[0]->constant);
  EXPECT_EQ(copy->body->parent, copy);
  w.drop(t);  // the clone stands alone
  EXPECT_EQ(w.print(copy), "(lambda (x y) (= y (@ x)))");
  w.drop(copy, x, y);
}

TEST_F(Terms, ComparisonSeesShapesConstantsAndVariablesButNotPositions) {
  variable_node* x = w.variable("x");
  variable_node* other_x = w.variable("x");
  auto base = [&] { return w.app(mps_builtin::assign, {w.v(x), w.i(1)}, 0); };
  struct Case {
    const char* what;
    std::function<term_node*()> make;
    bool equal;
  };
  const Case cases[] = {
      {"positions differ", [&] { return w.app(mps_builtin::assign, {w.v(x, 8), w.i(1, 9)}, 7); }, true},
      {"another constant", [&] { return w.app(mps_builtin::assign, {w.v(x), w.i(2)}, 0); }, false},
      {"int and double", [&] { return w.app(mps_builtin::assign, {w.v(x), w.d(1)}, 0); }, false},
      {"another variable of the same name", [&] { return w.app(mps_builtin::assign, {w.v(other_x), w.i(1)}, 0); },
       false},
      {"another head", [&] { return w.app(mps_builtin::assign_ans, {w.v(x), w.i(1)}, 0); }, false},
      {"one operand more", [&] { return w.app(mps_builtin::assign, {w.v(x), w.i(1), w.i(1)}, 0); }, false},
  };
  term_node* b = base();
  for (const Case& k : cases) {
    term_node* t = k.make();
    EXPECT_EQ(mps_compare_terms_ignore_annot(b, t) == 0, k.equal) << k.what;
    w.drop(t);
  }
  // Source texts are annotations and are ignored too.
  _annotation_table* table = mps_new_source_strings_annotation_table(&w.ir);
  term_node* written = w.app(mps_builtin::assign, {w.v(x), w.i(1)}, 0);
  mps_set_constant_string_annotation(&w.ir, table, written->operands[2],
                                     mps_new_constant_annotation_from_string(w.memory, "1.0"));
  EXPECT_EQ(mps_compare_terms_ignore_annot(b, written), 0);
  mps_delete_annotation_table(&w.ir, table);
  w.drop(written, b, x, other_x);
}

TEST_F(Terms, ReplacementDetachesTheOldTermAndLeavesItAlive) {
  term_node* old = w.i(1);
  term_node* app = w.app(mps_builtin::horzcat, {w.i(0), old});
  term_node* repl = w.i(2);
  mps_replace_term(&w.ir, old, repl);
  EXPECT_EQ(w.print(app), "(horzcat 0 2)");
  EXPECT_EQ(repl->parent, app);
  EXPECT_EQ(old->parent, nullptr);
  EXPECT_EQ(w.print(old), "1");
  w.drop(old);
  // In an abstraction's body.
  term_node* body = w.i(3);
  term_node* lambda = mps_new_abstraction(&w.ir, 0, 0, nullptr, body);
  term_node* new_body = w.i(4);
  mps_replace_term(&w.ir, body, new_body);
  EXPECT_EQ(w.print(lambda), "(lambda () 4)");
  EXPECT_EQ(new_body->parent, lambda);
  EXPECT_EQ(body->parent, nullptr);
  w.drop(body);
  // A constant or a variable replaced in its term: the term holds the new one.
  _constant* nine = mps_new_int_constant(&w.common, 9);
  mps_replace_constant_in_constant_term(&w.ir, repl, nine);
  w.drop(nine);
  EXPECT_EQ(w.print(app), "(horzcat 0 9)");
  variable_node* a = w.variable("a");
  variable_node* b = w.variable("b");
  term_node* vt = w.v(a);
  mps_replace_variable_in_variable_term(&w.ir, vt, b);
  w.drop(a, b);
  EXPECT_EQ(w.print(vt), "b");
  EXPECT_EQ(mps_ir_live_counts(&w.ir).variables, 1);
  for (term_node* t : {app, lambda, vt}) w.drop(t);
}

TEST_F(Terms, DeletingTheNodeAloneLeavesItsOperands) {
  term_node* head = w.s("f");
  term_node* a = w.i(1);
  term_node* b = w.i(2);
  term_node* app = mps_new_application(&w.ir, 0, head, {a, b});
  mps_delete_term(&w.ir, app);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, 3);
  for (term_node* t : {head, a, b}) w.drop(t);
  variable_node* x = w.variable("x");
  term_node* body = w.v(x);
  term_node* lambda = mps_new_abstraction(&w.ir, 0, 1, &x, body);
  mps_delete_term(&w.ir, lambda);  // releases the bound reference, not the body
  EXPECT_EQ(mps_ir_live_counts(&w.ir).variables, 1);
  w.drop(body);
}

// A constant head made with its application may outlive it or go before
// it: the head taken out of the application (another head in its place),
// one of the two deleted, then the other. Each keeps its shape and the
// head its source text while it lives, also when new terms take the
// records given back meanwhile; the counts stay exact and the head's text
// is freed once, whichever delete removes each.
TEST_F(Terms, AHeadAndItsApplicationGoInEitherOrderThroughEachDelete) {
  enum class by { node, recursively, every_term };
  struct order {
    bool head_first;
    by first;
    by second;
  };
  const order orders[] = {
      {true, by::node, by::node},          {true, by::recursively, by::recursively},
      {true, by::node, by::every_term},    {true, by::recursively, by::node},
      {false, by::node, by::node},         {false, by::recursively, by::recursively},
      {false, by::node, by::every_term},   {false, by::recursively, by::every_term},
      {false, by::node, by::recursively},
  };
  _annotation_table* table = mps_new_source_strings_annotation_table(&w.ir);
  for (const order& o : orders) {
    SCOPED_TRACE(::testing::Message() << "head first " << o.head_first << ", by " << static_cast<int>(o.first)
                                      << " then " << static_cast<int>(o.second));
    term_node* app = w.app(mps_common::at, {w.i(1)}, 7);
    term_node* head = app->operands[0];
    mps_set_constant_string_annotation(&w.ir, table, head, mps_new_constant_annotation_from_string(w.memory, "at"));
    const std::string head_text = w.print(head, mps_unparse_positions);
    mps_replace_term(&w.ir, head, w.s("g"));
    const std::string app_text = w.print(app);
    ASSERT_EQ(app_text, "('g' 1)");
    ASSERT_EQ(mps_ir_live_counts(&w.ir).terms, 4);
    // Deletes `part` (the head or the application) and, by node, the
    // application's operands apart.
    auto remove = [&](term_node* part, by how) {
      switch (how) {
        case by::every_term: mps_delete_every_term(&w.ir); return;
        case by::recursively: w.drop(part); return;
        case by::node: {
          std::vector<term_node*> operands;
          if (part == app) operands.assign(app->operands, app->operands + app->count);
          mps_delete_term(&w.ir, part);
          for (term_node* t : operands) w.drop(t);
          return;
        }
      }
    };
    term_node* first = o.head_first ? head : app;
    term_node* kept = o.head_first ? app : head;
    remove(first, o.first);
    EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, o.head_first ? 3 : 1);
    std::vector<term_node*> fresh;
    for (int k = 0; k < 8; ++k) fresh.push_back(w.app(mps_common::at, {w.i(k)}, 7));
    for (int k = 0; k < 8; ++k) {
      mps_set_constant_string_annotation(&w.ir, table, fresh[k]->operands[0],
                                         mps_new_constant_annotation_from_string(w.memory, "at"));
    }
    EXPECT_EQ(w.print(kept, o.head_first ? 0u : unsigned{mps_unparse_positions}), o.head_first ? app_text : head_text);
    if (!o.head_first) {
      EXPECT_EQ(head->parent, nullptr);
      ASSERT_NE(mps_get_constant_string_annotation(table, head), nullptr);
      EXPECT_STREQ(mps_annotation_texts(mps_get_constant_string_annotation(table, head))[0], "at");
    }
    if (o.second != by::every_term) {
      for (term_node* t : fresh) w.drop(t);
      fresh.clear();
    }
    remove(kept, o.second);
    EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, 0);
  }
  mps_delete_annotation_table(&w.ir, table);
}

TEST_F(Terms, DeletionOfAVeryDeepTermNeedsNoRecursion) {
  term_node* t = w.i(0);
  for (int k = 0; k < 200000; ++k) t = w.app(mps_common::at, {t});
  EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, 400001);
  w.drop(t);
}

TEST_F(Terms, DeletionOfAWideMixedTreeReleasesEachReferenceOnce) {
  // Applications of many operands (some empty), abstractions and leaves that
  // share a constant and variables held outside, nested deep enough that
  // the delete has many terms in flight at once.
  _constant* shared = mps_new_int_constant(&w.common, 77);
  variable_node* x = w.variable("x");
  variable_node* y = w.variable("y");
  std::function<term_node*(int)> build = [&](int depth) -> term_node* {
    if (depth == 0) return mps_new_constant_term(&w.ir, 0, shared);
    term_node* app = mps_new_protected_application(&w.ir, 0, 6, w.s("f"));
    for (int k = 0; k < 5; ++k) mps_append_operand(&w.ir, app, build(depth - 1));
    mps_append_operand(&w.ir, app, nullptr);
    mps_append_operand(&w.ir, app, w.v(depth % 2 == 0 ? x : y));
    variable_node* bound[] = {x, y};
    mps_copy_variable(&w.ir, x);
    mps_copy_variable(&w.ir, y);
    return mps_new_abstraction(&w.ir, 0, 2, bound, app);
  };
  term_node* t = build(6);
  EXPECT_GT(mps_ir_live_counts(&w.ir).terms, 30000);
  w.drop(t);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, 0);
  EXPECT_EQ(shared->references, 1u);
  EXPECT_EQ(x->references, 1u);
  EXPECT_EQ(y->references, 1u);
  w.drop(shared, x, y);
}

TEST_F(Terms, DeletingEveryTermReleasesEachReferenceOnceAndStartsTheStorageOver) {
  // Trees of every storage kind (applications of 2, 3, 6 and 10 entries,
  // one grown past its record, abstractions, constants and variables held
  // outside), with records given back lying among those in use, deleted
  // all at once.
  _constant* c = mps_new_int_constant(&w.common, 3);
  variable_node* x = w.variable("x");
  const long outstanding = mps_ir_live_counts(&w.ir).constants;
  std::function<term_node*(int)> build = [&](int depth) -> term_node* {
    if (depth == 0) return mps_new_constant_term(&w.ir, 0, c);
    term_node* operands[9];
    for (int k = 0; k < 9; ++k) operands[k] = k % 2 == 0 ? build(depth - 1) : w.v(x);
    const int sizes[] = {1, 2, 5, 9};
    term_node* app = mps_new_application(&w.ir, 0, w.s("f"), sizes[depth % 4], operands);
    for (int k = sizes[depth % 4]; k < 9; ++k) w.drop(operands[k]);
    if (depth == 2) mps_append_operand(&w.ir, app, w.d(1.5));
    mps_copy_variable(&w.ir, x);
    return mps_new_abstraction(&w.ir, 0, 1, &x, app);
  };
  term_node* first = build(5);
  w.drop(build(3));
  term_node* second = build(5);
  const long terms = mps_ir_live_counts(&w.ir).terms;
  EXPECT_GT(terms, 200);  // over several slabs
  // An application of two entries grown to 101, its entries in an array
  // of the memory context's own: a block that the delete must free.
  term_node* wide = mps_new_protected_application(&w.ir, 0, 1, w.s("g"));
  for (int k = 0; k < 100; ++k) mps_append_operand(&w.ir, wide, w.v(x));
  const long blocks = ut_mem_live_blocks(w.memory);
  const mps_term_storage_mark before = mps_mark_term_storage(&w.ir);
  mps_delete_every_term(&w.ir);
  EXPECT_EQ(ut_mem_live_blocks(w.memory), blocks - 1) << "the wide application's array";
  EXPECT_FALSE(mps_mark_term_storage(&w.ir) == before);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, 0);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).constants, outstanding);
  EXPECT_EQ(c->references, 1u);
  EXPECT_EQ(x->references, 1u);
  (void)first;
  (void)second;
  (void)wide;
  // The records are taken again from the start of the storage.
  const long allocations = ut_mem_allocation_count(w.memory);
  term_node* again = build(5);
  EXPECT_EQ(ut_mem_allocation_count(w.memory), allocations);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, terms / 2) << "two trees of the same shape before";
  w.drop(again);
  w.drop(c, x);
}

// The whole-context delete drops the constant terms' references either by
// reading the terms or, when the context is the only one over its type
// context, through the constants listed as holding term references: both
// drop each reference once, free the constants only terms held and the
// texts of the terms, and leave another context's terms as they were.
TEST_F(Terms, DeletingEveryTermDropsEachConstantReferenceOnceEitherWay) {
  struct setting {
    const char* name;
    int constants_held_outside;  // constants that no term holds
    bool second_context;         // a second IR context over the type context
  };
  const setting settings[] = {
      {"terms outnumber the constants", 0, false},
      {"constants outnumber the terms", 3000, false},
      {"a second context", 0, true},
  };
  for (const setting& k : settings) {
    SCOPED_TRACE(k.name);
    ir_world world;
    std::vector<_constant*> held;
    for (int n = 0; n < k.constants_held_outside; ++n) held.push_back(mps_new_int_constant(&world.common, 1000 + n));
    _ir_context other{};
    term_node* kept = nullptr;
    _constant* shared = mps_new_int_constant(&world.common, 7);
    if (k.second_context) {
      mps_initialize_ir_context(&other, world.memory, &world.types);
      kept = mps_new_constant_term(&other, 0, shared);
    }
    _annotation_table* table = mps_new_source_strings_annotation_table(&world.ir);
    // Twice: the second time the storage is warm, so that a block left over
    // is a text the delete did not free.
    for (int round = 0; round < 2; ++round) {
      const long outstanding = mps_ir_live_counts(&world.ir).constants;
      const std::uint32_t constants = mps_detail::state(&world.types).constant_count;
      const long blocks = ut_mem_live_blocks(world.memory);
      term_node* root = mps_new_protected_application(&world.ir, 0, 1, world.s("f"));
      for (int n = 0; n < 600; ++n) {
        // Shared constants, a constant no one else holds, and source texts.
        mps_append_operand(&world.ir, root, mps_new_constant_term(&world.ir, 0, shared));
        term_node* own = world.d(n + 0.5);
        if (n % 100 == 0) {
          mps_set_constant_string_annotation(&world.ir, table, own,
                                             mps_new_constant_annotation_from_string(world.memory, "0.50"));
        }
        mps_append_operand(&world.ir, root, own);
      }
      // The listed constants: the head's text, the shared one and those of
      // the 600 numbers, not those held outside.
      EXPECT_EQ(mps_detail::state(&world.types).listed_count, 602u);
      mps_delete_every_term(&world.ir);
      EXPECT_EQ(mps_detail::state(&world.types).listed_count, k.second_context ? 1u : 0u)
          << "the shared constant stays listed while the other context's term holds it";
      EXPECT_EQ(mps_ir_live_counts(&world.ir).terms, 0);
      EXPECT_EQ(mps_ir_live_counts(&world.ir).constants, outstanding);
      EXPECT_EQ(mps_detail::state(&world.types).constant_count, constants) << "the constants only terms held";
      if (round == 1) {
        EXPECT_EQ(ut_mem_live_blocks(world.memory), blocks) << "the terms' texts";
      }
      EXPECT_EQ(shared->references, k.second_context ? 2u : 1u);
      EXPECT_EQ(shared->term_references, k.second_context ? 1u : 0u);
    }
    mps_delete_annotation_table(&world.ir, table);
    if (k.second_context) {
      EXPECT_EQ(world.print(kept), "7");
      mps_delete_term(&other, kept);
      mps_clear_ir_context(&other);
    }
    world.drop(shared);
    for (_constant* c : held) world.drop(c);
    EXPECT_EQ(mps_ir_live_counts(&world.ir).constants, 0);
  }
}

// Variables drop the references that their context's terms hold (variable
// terms, abstractions binding them) in one step when every term goes at
// once. Either delete leaves the same: the variables only terms held are
// freed, a function variable's annotation releasing one passed before it,
// one after it and one only the annotation held; a variable held outside
// keeps its own reference; the arrays too large to be pooled are freed.
TEST_F(Terms, DeletingEveryTermDropsEachVariableReferenceOnceEitherWay) {
  for (const bool at_once : {false, true}) {
    SCOPED_TRACE(at_once ? "all at once" : "recursively");
    ir_world world;
    variable_node* kept = world.variable("kept");
    // Twice: the second time the storage is warm, so that a block left over
    // is an array the delete did not free.
    for (int round = 0; round < 2; ++round) {
      const long blocks = ut_mem_live_blocks(world.memory);
      term_node* root = mps_new_protected_application(&world.ir, 0, 1, world.s("g"));
      // Over a slab of variables, each read twice, held by its terms alone.
      for (int n = 0; n < 40; ++n) {
        variable_node* x = world.variable("x");
        mps_append_operand(&world.ir, root, world.v(x));
        mps_append_operand(&world.ir, root, world.v(x));
        world.drop(x);
      }
      // In storage order: b, f, c, d. f's annotation holds b, c and d.
      variable_node* b = world.variable("b");
      variable_node* f = world.variable("f");
      variable_node* c = world.variable("c");
      variable_node* d = world.variable("d");
      variable_node* inputs[] = {b, c};
      mps_set_variable_source_annotation(&world.ir, f,
                                         mps_new_M_function_annotation(&world.ir, nullptr, 2, inputs, nullptr, 1, &d, 0));
      for (variable_node* x : {b, f, d, kept}) mps_append_operand(&world.ir, root, world.v(x));
      world.drop(world.v(b));  // a term deleted on its own before
      // A term whose variable was replaced: kept's reference goes to b.
      term_node* replaced = world.v(kept);
      mps_replace_variable_in_variable_term(&world.ir, replaced, b);
      mps_append_operand(&world.ir, root, replaced);
      world.drop(b, f, c, d);
      // An abstraction binding more variables than an array pool holds,
      // and its clone.
      std::vector<variable_node*> bound;
      for (int n = 0; n < 70; ++n) bound.push_back(world.variable("y"));
      term_node* abstraction =
          mps_new_abstraction(&world.ir, 0, bound.size(), bound.data(), world.v(bound[0]));
      mps_append_operand(&world.ir, root, mps_clone_term(&world.ir, abstraction));
      mps_append_operand(&world.ir, root, abstraction);
      // An abstraction whose bound variable was replaced: p goes at once,
      // q is held by the abstraction alone.
      variable_node* p = world.variable("p");
      term_node* rebound = mps_new_abstraction(&world.ir, 0, 1, &p, nullptr);
      mps_rebind_variable(&world.ir, rebound, 0, world.variable("q"));
      mps_append_operand(&world.ir, root, rebound);
      EXPECT_EQ(kept->term_references, 1u);
      if (at_once) {
        mps_delete_every_term(&world.ir);
      } else {
        mps_delete_term_recursively(&world.ir, root);
      }
      EXPECT_EQ(mps_ir_live_counts(&world.ir).terms, 0);
      EXPECT_EQ(mps_ir_live_counts(&world.ir).variables, 1) << "only the variable held outside";
      EXPECT_EQ(mps_detail::state(&world.ir).annotations.live(), 0u);
      EXPECT_EQ(kept->references, 1u);
      EXPECT_EQ(kept->term_references, 0u);
      if (round == 1) {
        EXPECT_EQ(ut_mem_live_blocks(world.memory), blocks) << "the arrays of the application and abstractions";
      }
    }
    world.drop(kept);
    EXPECT_EQ(mps_ir_live_counts(&world.ir).variables, 0);
    EXPECT_EQ(mps_ir_live_counts(&world.ir).constants, 0);
  }
}

// Clearing a context frees what its live terms hold in the context's own
// storage, the arrays too large to be pooled included.
TEST(TermStorage, ClearingTheContextFreesTheArraysOfTermsStillAlive) {
  ir_world world;
  term_node* wide = mps_new_protected_application(&world.ir, 0, 1, world.s("g"));
  for (int k = 0; k < 100; ++k) mps_append_operand(&world.ir, wide, world.i(k));
  variable_node* x = world.variable("x");
  std::vector<variable_node*> bound(70, x);
  for (int k = 1; k < 70; ++k) mps_copy_variable(&world.ir, x);
  mps_append_operand(&world.ir, wide, mps_new_abstraction(&world.ir, 0, bound.size(), bound.data(), nullptr));
  world.clear();
  EXPECT_EQ(ut_mem_live_blocks(world.memory), 0);
}

TEST_F(Terms, TheStorageMarkChangesWhenATermIsMadeDeletedOrReplaced) {
  const mps_term_storage_mark empty = mps_mark_term_storage(&w.ir);
  term_node* t = w.app(mps_common::at, {w.i(1), w.i(2)});
  const mps_term_storage_mark made = mps_mark_term_storage(&w.ir);
  EXPECT_FALSE(made == empty);
  EXPECT_EQ(w.print(t), "(@ 1 2)");
  EXPECT_TRUE(mps_mark_term_storage(&w.ir) == made) << "reading changes nothing";
  term_node* one = mps_operand(t, 1);
  mps_replace_term(&w.ir, one, nullptr);
  const mps_term_storage_mark replaced = mps_mark_term_storage(&w.ir);
  EXPECT_FALSE(replaced == made);
  w.drop(one);
  EXPECT_FALSE(mps_mark_term_storage(&w.ir) == replaced);
  // A delete and a make of the same kind leave the live count as it was.
  term_node* two = w.i(3);
  const mps_term_storage_mark with_two = mps_mark_term_storage(&w.ir);
  w.drop(two);
  term_node* three = w.i(4);
  EXPECT_EQ(mps_mark_term_storage(&w.ir).live, with_two.live);
  EXPECT_FALSE(mps_mark_term_storage(&w.ir) == with_two);
  w.drop(t, three);
}

TEST_F(Terms, ListsGrowInOrderAndReleaseWhatTheyCount) {
  _term_list terms;
  _variable_list variables;
  mps_initialize_term_list(&w.ir, &terms, 1);
  mps_initialize_variable_list(&w.ir, &variables, 0);
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  for (int k = 0; k < 10; ++k) {
    mps_grow_fill_term_list(&w.ir, &terms, w.i(k));
    mps_fill_variable_list(&w.ir, &variables, w.variable(names[k]));
  }
  EXPECT_EQ(mps_unparse_term_list_text(&w.type_io, &terms), "[0 1 2 3 4 5 6 7 8 9]");
  EXPECT_EQ(mps_unparse_variable_list_text(&variables), "[a b c d e f g h i j]");
  // A member handed on before deletion: the count says what the list still owns.
  term_node* kept = terms.terms[9];
  terms.count = 9;
  mps_delete_term_list(&w.ir, &terms);
  mps_delete_variable_list(&w.ir, &variables);
  EXPECT_EQ(terms.count, 0u);
  EXPECT_EQ(terms.terms, nullptr);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, 1);
  w.drop(kept);
  _term_list* own = mps_new_term_list(&w.ir, 2);
  mps_fill_term_list(&w.ir, own, w.i(1));
  mps_mem_delete_term_list_CPP(&w.ir, own);
}

TEST_F(Terms, IntsAreReadFromConstantTerms) {
  struct Case {
    term_node* t;
    int value;
  };
  const Case cases[] = {{w.i(-7), -7}, {w.d(3.9), 3}, {w.d(-1e20), -2147483647 - 1},
                        {mps_make_bool_constant_term(&w.common, 0, true), 1}, {w.s("x"), 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(mps_int_from_term(k.t), k.value) << w.print(k.t);
    w.drop(k.t);
  }
}

TEST_F(Terms, RowsBecomeColumnsInPlace) {
  for (unsigned m = 1; m <= 5; ++m) {
    for (unsigned n = 1; n <= 5; ++n) {
      std::vector<int> values(m * n);
      std::vector<void*> items(m * n);
      for (unsigned k = 0; k < m * n; ++k) {
        values[k] = static_cast<int>(k);
        items[k] = &values[k];
      }
      mps_column_major_sort_list(items.data(), m, n);
      for (unsigned i = 0; i < m; ++i) {
        for (unsigned j = 0; j < n; ++j) EXPECT_EQ(items[j * m + i], &values[i * n + j]) << m << "x" << n;
      }
    }
  }
}

}  // namespace
