// Pending outputs: the targets of a multiple assignment, or the host's
// count, are taken by exactly one builder, the first that binds outputs;
// everything below it sees none.
#include <gtest/gtest.h>

#include <functional>

#include "m2ir/calls.h"
#include "m2ir/index_chains.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"
#include "tests/m2ir/handlers/translate_fixture.h"

namespace {

using m2irtest::translator;

// The fixture holds no state: each test builds its own translator, once for char and once for
// char16_t text.
template <class T>
class OutputsTest : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(OutputsTest, Widths);

template <class T>
using Tree = _M_parse_tree_T<T>;

// Builds a token by hand, for tests that call a builder without parsing. The text is kept as a
// pointer, so the caller's string must outlive the node. A token without text, such as a brace,
// gets length 1.
template <class T>
Tree<T> leaf(std::uint16_t code, const T* text, std::uint64_t position) {
  Tree<T> n{};
  n.set_tag(kPtLeaf);
  n.leaf.text = text;
  n.leaf.position = position;
  n.leaf.length = text != nullptr ? m_parser::strlen(text) : 1;
  n.leaf.code = code;
  return n;
}

// The children are borrowed, not copied: the caller's array must live as long as the node. With a
// count of zero the pointer is null, whatever was passed.
template <class T>
Tree<T> interior(std::uint32_t kind, Tree<T>* children, int count) {
  Tree<T> n{};
  n.set_tag(kPtInterior);
  n.node.kind = kind;
  n.node.count = count;
  n.node.children = count > 0 ? children : nullptr;
  return n;
}

TYPED_TEST(OutputsTest, OnlyTheOutermostCallTakesTheTargets) {
  translator<TypeParam> t;
  t.names.functions = {"f", "g"};
  struct Case {
    const char* text;
    const char* ir;
  };
  const Case cases[] = {
      {"x = 1; [a, b] = f(g(x));",
       "(; (= x (int-to-mxarray 1)) ([M-procedure f] (result-list a b) ([M-function g] (variable-value (@ x) 'x'))))"},
      // The variable-or-call term takes them; its subscripts are plain values.
      {"[a, b] = u(g(1));",
       "(call-M-value (result-list a b) (variable-value (@ u) 'u') [M-procedure u] '(?)' (rparen (variable-value (@ u) "
       "'u') ([M-function g] (int-to-mxarray 1))))"},
      {"[a, b] = u;", "(call-M-value (result-list a b) (variable-value (@ u) 'u') [M-procedure u])"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
    // One translator runs all the cases, so the targets must be gone after each of them, whichever
    // builder took them.
    EXPECT_EQ(t.world.context->lhs_node, nullptr) << c.text;
  }
}

// A count has no target names to list, so the operand reads (result-count 2) instead of
// (result-list a b). In f(f(1)) the same name comes out both ways: the outer call is an
// M-procedure with the count, the inner one an M-function without it.
TYPED_TEST(OutputsTest, TheHostsCountIsTakenOnceToo) {
  translator<TypeParam> t;
  t.names.functions = {"f"};
  const auto call = t.run("f(f(1))", kGoalExpression, 2, 0, true);
  EXPECT_NE(call.ir.find("([M-procedure f] (result-count 2) ([M-function f] (int-to-mxarray 1)))"), std::string::npos)
      << call.ir;
  const auto value = t.run("u", kGoalExpression, 2, 0, true);
  EXPECT_NE(value.ir.find("(call-M-value (result-count 2) (variable-value (@ u) 'u') [M-procedure u])"), std::string::npos) << value.ir;
  EXPECT_EQ(t.world.context->lhs_node, nullptr);
}

TYPED_TEST(OutputsTest, TheOutputOperandClearsThePendingTargets) {
  using T = TypeParam;
  translator<T> t;
  _M_to_IR_T<T>* context = t.world.context;
  // The leaves stand where `[a, b]` would put them: a at offset 1, b at offset 4.
  Tree<T> targets[2] = {leaf<T>(M_ID, t.world.name("a"), 1), leaf<T>(M_ID, t.world.name("b"), 4)};
  Tree<T> row = interior<T>(Row, targets, 2);
  _variable_list locals{nullptr, 0, 0};
  mps_initialize_variable_list(t.world.ir(), &locals, 1);
  // The context now points at locals of this test. The translator is declared before them and
  // destroyed after them, so the pointer must be reset before the test ends.
  context->local_variables = &locals;
  context->expression_level = -1;
  context->lhs_node = &row;
  EXPECT_TRUE(mir_outputs_pending(context));
  term_node* outputs = make_end_context_term(context);
  EXPECT_EQ(t.world.print(outputs), "(result-list a b)");
  EXPECT_EQ(context->lhs_node, nullptr);
  EXPECT_FALSE(mir_outputs_pending(context));
  t.world.drop(outputs);
  release_scope_variables(context, &locals);
  context->local_variables = nullptr;
  context->expression_level = 0;
}

// Two records without an object describe no object at all: a brace index
// on a value of no variable leaves the enclosing record's size unasked.
TYPED_TEST(OutputsTest, ABraceIndexOfNoObjectMarksNoRecordWithoutObject) {
  using T = TypeParam;
  translator<T> t;
  _M_to_IR_T<T>* context = t.world.context;
  const std::basic_string<T> one = mfetest::widen<T>("1");
  Tree<T> arguments_children[1] = {leaf<T>(M_NUMBER, one.c_str(), 2)};
  // Spells c{1} with its offsets: name at 0, opening brace at 1, index list at 2, closing brace at
  // 3.
  Tree<T> children[4] = {leaf<T>(M_ID, t.world.name("c"), 0), leaf<T>(M_LCB, nullptr, 1),
                         interior<T>(ExprList, arguments_children, 1), leaf<T>(M_RCB, nullptr, 3)};
  Tree<T> brace = interior<T>(CellIndex, children, 4);
  _end_index_T<T> record{};
  context->index_context = &record;
  context->expression_level = 1;
  // This term takes the place of c as the indexed value, which is why the printed chain shows
  // (nop) and no variable.
  term_node* base = mps_new_constant_application_constant(context->common_context, 0,
                                                          mir_common(context, mps_common::nop), 0, nullptr);
  term_node* chain = convert_index_chain(context, &brace, base, false, nullptr, -1, false);
  EXPECT_EQ(t.world.print(chain), "(rbrace (nop) (int-to-mxarray 1))");
  // The record was value-initialized, so a nonzero value here could only come from the conversion
  // marking it.
  EXPECT_EQ(record.size_used, 0);
  // The base is now an operand of the chain, so dropping the chain is enough; the base gets no
  // drop of its own.
  t.world.drop(chain);
  context->index_context = nullptr;
  context->expression_level = 0;
}

// The temporary that a class member's value is kept in reads through a
// rewritten node only while the statement is translated: the tree handed
// back holds the tokens of its source.
TYPED_TEST(OutputsTest, TheTreeHandedBackKeepsItsSource) {
  using T = TypeParam;
  translator<T> t;
  t.names.classes = {{"pkg.Cls", "pkg.Cls"}};
  const auto r = t.run("y = pkg.Cls.prop.m(3);");
  ASSERT_EQ(r.error, "");
  ASSERT_NE(t.tree, nullptr);
  std::vector<std::string> names;
  // A std::function, captured by reference, lets the lambda call itself. It visits leaves from
  // left to right, so the names come out in source order.
  std::function<void(const Tree<T>*)> walk = [&](const Tree<T>* n) {
    if (n->is_leaf()) {
      if (n->leaf.code == M_ID) names.push_back(m2irtest::narrow_of(n->leaf.text));
      return;
    }
    // A node may carry a count but no children, so the pointer is tested as well.
    for (int i = 0; i < n->node.count && n->node.children != nullptr; ++i) walk(&n->node.children[i]);
  };
  walk(t.tree);
  // The number 3 is not an M_ID leaf and so is not listed. A name such as %T0% in place of a
  // source token would fail the comparison.
  EXPECT_EQ(names, (std::vector<std::string>{"y", "pkg", "Cls", "prop", "m"}));
}

}  // namespace
