// The dispatch table, the dispatcher and the source positions of subtrees.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <fl/except.h>
#include <ir/ir_term.h>

#include "m2ir/dispatch_table.h"
#include "m2ir/dispatcher.h"
#include "tests/frontend/tree/tree_fixture.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

template <class T>
using Tree = _M_parse_tree_T<T>;

template <class T>
Tree<T> leaf(std::uint16_t code, std::uint64_t position, std::uint64_t length = 1) {
  return pttest::leaf<T>(code, nullptr, position, length);
}

template <class T>
Tree<T> interior(std::uint32_t kind, std::vector<Tree<T>>& children) {
  Tree<T> n{};
  n.set_tag(kPtInterior);
  n.node.kind = kind;
  n.node.count = static_cast<std::int32_t>(children.size());
  n.node.children = children.empty() ? nullptr : children.data();
  return n;
}

// The arguments of a message-ID error, as 8-bit text.
std::vector<std::string> arguments_of(const fl::except::IMsgIDException& e) {
  std::vector<std::string> out;
  for (const auto& a : e.GetBaseMsgIDObj().arguments()) {
    if (const auto* s = boost::get<std::string>(&a)) out.push_back(*s);
  }
  return out;
}

TEST(DispatchTable, EveryRowFillsItsEntryAndNoTwoRowsShareOne) {
  std::set<std::pair<std::uint32_t, std::int32_t>> seen;
  for (const auto& row : M_to_IR_handler_table<char>()) {
    EXPECT_TRUE(seen.insert({row.table, row.code}).second) << row.handler_name;
    const int limit = row.table == mir_rule_table ? mir_rule_handler_count : mir_token_handler_count;
    EXPECT_GE(row.code, 0);
    EXPECT_LT(row.code, limit) << row.handler_name;
  }
  translation_world<char> w;
  int filled = 0;
  for (M_to_IR_handler<char> h : w.context->rule_handlers) filled += h != nullptr;
  for (M_to_IR_handler<char> h : w.context->token_handlers) filled += h != nullptr;
  int built = 0;
  for (const auto& row : M_to_IR_handler_table<char>()) {
    built += row.handler != nullptr;
    const auto* entry =
        row.table == mir_rule_table ? &w.context->rule_handlers[row.code] : &w.context->token_handlers[row.code];
    EXPECT_EQ(*entry, row.handler) << row.handler_name;
  }
  EXPECT_EQ(filled, built);
}

TEST(DispatchTable, BothWidthsHaveTheSameRows) {
  const auto narrow = M_to_IR_handler_table<char>();
  const auto wide = M_to_IR_handler_table<char16_t>();
  for (std::size_t i = 0; i < mir_handler_row_count; ++i) {
    EXPECT_EQ(narrow[i].table, wide[i].table);
    EXPECT_EQ(narrow[i].code, wide[i].code);
    EXPECT_EQ(std::string(narrow[i].handler_name), wide[i].handler_name);
    EXPECT_EQ(narrow[i].handler == nullptr, wide[i].handler == nullptr) << narrow[i].handler_name;
  }
}

TEST(DispatchTable, TheExponentFormsNameTheUnaryOperators) {
  std::map<std::int32_t, std::string> rule_names;
  for (const auto& row : M_to_IR_handler_table<char>()) {
    if (row.table == mir_rule_table) rule_names[row.code] = row.handler_name;
  }
  EXPECT_EQ(rule_names[PlusExponent], rule_names[UnaryPlus]);
  EXPECT_EQ(rule_names[MinusExponent], rule_names[UnaryMinus]);
  EXPECT_EQ(rule_names[NotExponent], rule_names[Not]);
}

// The rows whose handlers later work fills in; the last translation work
// leaves this list empty.
TEST(DispatchTable, EveryRowHasItsHandler) {
  std::vector<std::string> empty;
  for (const auto& row : M_to_IR_handler_table<char>()) {
    if (row.handler == nullptr) empty.push_back(row.handler_name);
  }
  EXPECT_TRUE(empty.empty()) << ::testing::PrintToString(empty);
}

template <class T>
class DispatcherTest : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(DispatcherTest, Widths);

TYPED_TEST(DispatcherTest, ANodeWithoutHandlerIsReportedWithItsKindAndName) {
  using T = TypeParam;
  translation_world<T> w;
  const std::basic_string<T> file = mfetest::widen<T>("f.m");
  const std::basic_string<T> text = mfetest::widen<T>("x\ny + z\n");
  w.context->file_name = file.c_str();
  w.context->source_text = text.c_str();
  std::vector<Tree<T>> operands = {leaf<T>(M_ID, 2), leaf<T>(M_ADD, 4), leaf<T>(M_ID, 6)};
  Tree<T> elseif = interior<T>(ElseifStmt, operands);
  Tree<T> functions = interior<T>(Functions, operands);
  struct Case {
    Tree<T>* node;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {&functions, {"File: f.m Line: 2 Column: 1\n", "non-terminal", "Functions"}},
      {&elseif, {"File: f.m Line: 2 Column: 1\n", "non-terminal", "ElseifStmt"}},
      {&operands[1], {"File: f.m Line: 2 Column: 3\n", "token", "LEX_TS_ADD"}},
  };
  for (const Case& c : cases) {
    try {
      convert_node(w.context, c.node);
      ADD_FAILURE() << "no error for " << c.arguments[2];
    } catch (const fl::except::IMsgIDException& e) {
      EXPECT_EQ(e.GetID(), m2irtest::id_of("mir_unrecognized_conversion"));
      EXPECT_EQ(arguments_of(e), c.arguments);
    }
  }
}

template <class T>
term_node* number_handler(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  return mps_make_int_term(context->common_context, node->leaf.position, 7);
}

TYPED_TEST(DispatcherTest, ATemporaryNodeReadsItsVariableAndOthersGoToTheirHandler) {
  using T = TypeParam;
  translation_world<T> w;
  w.context->token_handlers[M_NUMBER] = &number_handler<T>;
  std::vector<Tree<T>> nodes = {leaf<T>(M_NUMBER, 3), leaf<T>(M_NUMBER, 5)};
  variable_node* t = mps_new_variable(w.ir(), "%T1%");
  _M_temporary_T<T> temporary{&nodes[0], t, nullptr};
  w.context->temporaries = &temporary;
  w.context->temporaries_count = 1;
  term_node* read = convert_node(w.context, &nodes[0]);
  term_node* other = convert_node(w.context, &nodes[1]);
  w.context->temporaries_count = 0;
  w.context->temporaries = nullptr;
  EXPECT_EQ(w.print(read, mps_unparse_positions), "(@:3 %T1%:3):3");
  EXPECT_EQ(w.print(other), "7");
  term_node* statement = convert_node_with_display(w.context, &nodes[1], false, true);
  EXPECT_EQ(mir_statement_position(w.context), 5u);
  w.drop(read);
  w.drop(other);
  w.drop(statement);
  w.drop(t);
}

TYPED_TEST(DispatcherTest, PositionsOfSubtrees) {
  using T = TypeParam;
  translation_world<T> w;
  std::vector<Tree<T>> none;
  std::vector<Tree<T>> empties = {interior<T>(Stmts, none), interior<T>(Stmts, none)};
  std::vector<Tree<T>> late = {interior<T>(Stmts, none), leaf<T>(M_ID, 9, 3), leaf<T>(M_EOL, 12)};
  std::vector<Tree<T>> nested = {interior<T>(Stmts, late), interior<T>(Stmts, none)};
  const Tree<T> without_tokens = interior<T>(Stmts, empties);
  const Tree<T> with_line_end = interior<T>(ExprStmt, late);
  const Tree<T> inner = interior<T>(Stmts, nested);
  const Tree<T> eol = leaf<T>(M_EOL, 4);
  struct Case {
    const char* what;
    const Tree<T>* node;
    unsigned long first;
    unsigned long last;
  };
  const Case cases[] = {
      {"null", nullptr, mir_no_position, mir_no_position},
      {"no tokens", &without_tokens, mir_no_position, mir_no_position},
      {"an empty first child", &with_line_end, 9, 12},
      {"tokens below empty children", &inner, 9, 12},
      {"a line end alone", &eol, 4, mir_no_position},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_token_position(c.node), c.first) << c.what;
    EXPECT_EQ(last_token_end(w.context, c.node), c.last) << c.what;
  }
  w.context->is_pcode_file = true;
  EXPECT_EQ(last_token_end(w.context, &with_line_end), 9u) << "a P-file's token ends on its line";
}

TEST(DispatcherPositions, DeepChainsAreWalkedWithoutRecursion) {
  // A left-nested chain as long sums parse into: (((a + b) + c) + ...).
  const std::size_t depth = 1'000'000;
  std::vector<std::vector<Tree<char>>> levels(depth);
  levels[0] = {leaf<char>(M_ID, 1), leaf<char>(M_ADD, 2), leaf<char>(M_ID, 3)};
  for (std::size_t i = 1; i < depth; ++i) {
    levels[i] = {interior<char>(Add, levels[i - 1]), leaf<char>(M_ADD, 2 * i + 2), leaf<char>(M_ID, 2 * i + 3)};
  }
  const Tree<char> top = interior<char>(Add, levels[depth - 1]);
  EXPECT_EQ(first_token_position(&top), 1u);
}

}  // namespace
