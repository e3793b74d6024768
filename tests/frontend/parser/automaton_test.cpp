// The driver and the packed tables against scripted token lists (no lexer):
// each reduction builds a bracketed text of its right-hand side, so the
// shape of the result shows which rules ran and how operators grouped.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <utility/ut_print.h>

#include "frontend/parser/automaton.h"
#include "frontend/parser/parser.h"

namespace {

using m_automaton::Outcome;
using m_automaton::Step;

// Words of a script: operators and keywords by spelling, "\n" for an end of
// line, "$" for M_DUAL_PARAMETER, numbers, and identifiers for the rest.
int code_of(const std::string& w) {
  static const std::map<std::string, int> codes = {
      {"+", M_ADD}, {"-", M_SUB}, {"*", M_MUL}, {".*", M_DOTMUL}, {"/", M_SLASH}, {"\\", M_DIV},
      {"^", M_HAT}, {".^", M_DOTHAT}, {"'", M_SQ}, {".'", M_DOTSQ}, {"<", M_LT}, {"<=", M_LTEQ},
      {">", M_GT}, {">=", M_GTEQ}, {"==", M_EQEQ}, {"~=", M_NOTEQ}, {"&", M_AND}, {"&&", M_ANDAND},
      {"|", M_OR}, {"||", M_OROR}, {"~", M_NOT}, {"[", M_LSB}, {"]", M_RSB}, {"(", M_LRB},
      {")", M_RRB}, {"{", M_LCB}, {"}", M_RCB}, {"=", M_EQ}, {".", M_DOT}, {",", M_COMMA},
      {";", M_SEMI}, {":", M_COLON}, {"@", M_AT}, {"!", M_BANG}, {"?", M_QUEST}, {"\n", M_EOL},
      {"$", M_DUAL_PARAMETER}, {"break", M_BREAK}, {"case", M_CASE}, {"catch", M_CATCH},
      {"else", M_ELSE}, {"elseif", M_ELSEIF}, {"end", M_END}, {"for", M_FOR}, {"parfor", M_PARFOR},
      {"function", M_FUNCTION_TOKEN}, {"global", M_GLOBAL}, {"if", M_IF}, {"otherwise", M_OTHERWISE},
      {"persistent", M_PERSISTENT}, {"return", M_RETURN}, {"switch", M_SWITCH}, {"try", M_TRY},
      {"while", M_WHILE}, {"spmd", M_SPMD}, {"continue", M_CONTINUE}, {"classdef", M_CLASSDEF},
      {"properties", M_PROPERTIES}, {"methods", M_METHODS}, {"events", M_EVENTS},
      {"enumeration", M_ENUMERATION}, {"END", M_EEND}, {"SOI", M_SOI}};
  auto it = codes.find(w);
  if (it != codes.end()) return it->second;
  if (w[0] >= '0' && w[0] <= '9') return M_NUMBER;
  return M_ID;
}

// A host whose values are indices into a table of texts.
class ScriptHost {
 public:
  using Value = int;

  explicit ScriptHost(const std::string& script) {
    std::string word;
    for (char c : script) {
      if (c == ' ' || c == '\n') {
        if (!word.empty()) words_.push_back(word);
        word.clear();
        if (c == '\n') words_.push_back("\n");
      } else {
        word += c;
      }
    }
    if (!word.empty()) words_.push_back(word);
    texts_.push_back("");
  }

  std::uint16_t* state_stack() { return states_.data(); }
  int* value_stack() { return values_.data(); }
  int bottom_value() { return 0; }
  unsigned function_depth() { return depth_; }
  std::string token_trace_text() { return current_; }

  int next_token() {
    if (pos_ >= words_.size()) {
      current_ = "";
      return M_EOI;
    }
    current_ = words_[pos_++];
    return code_of(current_);
  }
  int shift_value() {
    texts_.push_back(current_ == "\n" ? "EOL" : current_);
    return static_cast<int>(texts_.size() - 1);
  }

  Step reduce(int rule, int* rhs, int n, int& result) {
    rules_.push_back(rule);
    if (rule == 15) ++depth_;
    if (rule == 26 || rule == 27) --depth_;
    std::string text;
    if (n == 1) {
      text = texts_[rhs[0]];
    } else if (n > 1) {
      text = "(";
      for (int i = 0; i < n; ++i) {
        if (texts_[rhs[i]].empty()) continue;
        if (text.size() > 1) text += ' ';
        text += texts_[rhs[i]];
      }
      text += ")";
    }
    texts_.push_back(text);
    result = static_cast<int>(texts_.size() - 1);
    if (rule >= 1 && rule <= 11) {
      root_ = text;
      accepted_rule_ = rule;
      return Step::accept;
    }
    return Step::next;
  }

  const std::string& root() const { return root_; }
  int accepted_rule() const { return accepted_rule_; }
  const std::vector<int>& rules() const { return rules_; }
  const std::string& current() const { return current_; }

 private:
  std::vector<std::string> words_;
  size_t pos_ = 0;
  std::string current_;
  std::vector<std::string> texts_;
  std::vector<std::uint16_t> states_ = std::vector<std::uint16_t>(m_automaton::kStackEntries);
  std::vector<int> values_ = std::vector<int>(m_automaton::kStackEntries);
  unsigned depth_ = 0;
  std::string root_;
  int accepted_rule_ = 0;
  std::vector<int> rules_;
};

// Parses one expression and returns its bracketed form (without the File
// wrapper), or "error at <token>".
std::string expr(const std::string& script) {
  ScriptHost host(script);
  Outcome out = m_automaton::run(host, m_grammar::kEXPDO);
  if (out != Outcome::accepted) return "error at " + host.current();
  // File -> EXPDO Expr EOI, whose first and last tokens have no text.
  const std::string& r = host.root();
  return r.substr(1, r.size() - 2);
}

TEST(Automaton, OperatorsGroupByPrecedenceAndAssociativity) {
  struct Case {
    const char* script;
    const char* grouped;
  } cases[] = {
      {"- a ^ b", "(- (a ^ b))"},
      {"- a * b", "((- a) * b)"},
      {"2 ^ 3 ^ 2", "((2 ^ 3) ^ 2)"},
      {"a ^ b '", "((a ^ b) ')"},
      {"a ' * b", "((a ') * b)"},
      {"~ a == b", "((~ a) == b)"},
      {"a - b - c", "((a - b) - c)"},
      {"a + b * c", "(a + (b * c))"},
      {"1 : n + 1", "(1 : (n + 1))"},
      {"a < 1 : 3", "(a < (1 : 3))"},
      {"a | b & c", "(a | (b & c))"},
      {"a || b && c", "(a || (b && c))"},
      {"a & b | c", "((a & b) | c)"},
      {"a == b < c", "((a == b) < c)"},
      {"@ ( x ) x + 1", "(@ (( x )) (x + 1))"},
      {"a ( 1 ) ( 2 )", "((a ( 1 )) ( 2 ))"},
      {"a . b { 1 }", "((a . b) { 1 })"},
      {"@ f . g", "(@ (f . g))"},
      {"( a ) ( 1 )", "error at ("},
      {"a b", "error at b"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.script), c.grouped) << c.script;
}

// Parses a statement list or file and returns the accepting rule (0 on error).
int accepts(const std::string& script, int first_code = -1, std::string* root = nullptr) {
  ScriptHost host(script);
  Outcome out = m_automaton::run(host, first_code);
  if (root) *root = host.root();
  return out == Outcome::accepted ? host.accepted_rule() : 0;
}

TEST(Automaton, StatementFormsAndFileShapes) {
  struct Case {
    const char* script;
    int goal;
    int rule;  // accepting File rule, 0 = syntax error
  } cases[] = {
      {"", -1, 5},
      {"x = 1 ;", m_grammar::kSTMTDO, 1},
      {"if a - 1 \n b \n end", m_grammar::kSTMTDO, 1},
      {"for k = 1 : 3 \n end", -1, 5},
      {"for ( k = 1 : 3 ) \n end", -1, 5},
      {"parfor ( k = 1 : 3 , 4 ) \n end", -1, 5},
      {"switch x \n case 1 \n y \n otherwise \n z \n end", -1, 5},
      {"try \n a \n catch e \n b \n end", -1, 5},
      {"while a \n b \n end", -1, 5},
      {"spmd ( 2 ) \n a \n end", -1, 5},
      {"global a b c", -1, 5},
      {"hold $ $ \n", -1, 5},
      {"[ a , b ] = deal ( 1 , 2 )", -1, 5},
      {"x = [ ; ; 1 , 2 ; ; 3 ]", -1, 5},
      {"1", m_grammar::kEXPDO, 2},
      {"1 ; ;", m_grammar::kEXPDO, 3},
      {"1 , 2 ; 3", m_grammar::kARRDO, 4},
      {"function f \n x", -1, 6},
      {"function [ a , b ] = f ( x , ~ ) \n end", -1, 8},
      {"function f \n end \n function g \n end \n", -1, 8},
      {"function f \n function g \n end \n end", -1, 8},
      {"classdef A < B & C \n properties \n p = 1 \n end \n methods \n function f ( o ) \n end \n end \n end",
       -1, 11},
      {"classdef ( Sealed ) A \n end \n function h \n end", -1, 10},
      {"x = )", -1, 0},
      {"x = SOI", -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(accepts(c.script, c.goal), c.rule) << c.script;
}

TEST(Automaton, IdentifierAfterFunctionIsNameOrOutputByLookahead) {
  // `function f (` and `function f \n`: the name through Id_or_end (102);
  // `function y = f`: the output through FiltID (66).
  ScriptHost named("function f ( x ) \n end");
  ASSERT_EQ(m_automaton::run(named, -1), Outcome::accepted);
  EXPECT_EQ(named.rules()[1], 15);
  EXPECT_EQ(named.rules()[2], 102);

  ScriptHost output("function y = f \n end");
  ASSERT_EQ(m_automaton::run(output, -1), Outcome::accepted);
  EXPECT_EQ(output.rules()[2], 66);
  EXPECT_EQ(output.rules()[3], 102);
}

TEST(Automaton, FunctionsBeyondTheNestingThresholdReadAsOldFun) {
  for (int count : {17, 18, 40}) {
    std::string script;
    for (int i = 0; i < count; ++i) script += "function f" + std::to_string(i) + " \n x \n";
    int rule = accepts(script);
    EXPECT_EQ(rule, count <= 17 ? 6 : 7) << count;
  }
}

TEST(Automaton, StackHoldsAtMost999States) {
  // Every prefix minus keeps a state until its operand is complete; with the
  // EXPDO state that makes 1 + 1 + signs + operand states.
  for (int signs : {900, 996, 997, 1000}) {
    std::string script;
    for (int i = 0; i < signs; ++i) script += "- ";
    script += "a";
    ScriptHost host(script);
    Outcome out = m_automaton::run(host, m_grammar::kEXPDO);
    EXPECT_EQ(out, signs <= 996 ? Outcome::accepted : Outcome::stack_full) << signs;
  }
}

TEST(Automaton, TraceNamesEveryStep) {
  m_automaton::trace_switch = 1;
  mfehost::utility::begin_print_capture();
  ScriptHost host("x");
  Outcome out = m_automaton::run(host, m_grammar::kSTMTDO);
  std::string trace = mfehost::utility::end_print_capture();
  m_automaton::trace_switch = 0;
  ASSERT_EQ(out, Outcome::accepted);
  EXPECT_NE(trace.find("Main loop: lookahead STMTDO, states 0\n"), std::string::npos);
  EXPECT_NE(trace.find("Reading token ID: x\n"), std::string::npos);
  EXPECT_NE(trace.find("*** Reduce by rule 130 producing Stmts\n"), std::string::npos);
  EXPECT_NE(trace.find("*** Shift STMTDO, go to state"), std::string::npos);
  EXPECT_NE(trace.find("Reading token EOI\n"), std::string::npos);
  EXPECT_EQ(trace.find("CHECK FAILURE"), std::string::npos);
}

}  // namespace

namespace {

TEST(Automaton, UnpackedTablesAgreeWithThePackedOnes) {
  const m_automaton::DenseTables& dense = m_automaton::dense_tables();
  using namespace m_tables;
  for (int state = 0; state < kStateCount; ++state) {
    for (int symbol = 0; symbol < kFirstNonTerminal; ++symbol) {
      int expected = m_automaton::decide(state, symbol);
      if (symbol == m_automaton::symbol_of(M_SOI) && expected <= 0) expected = 0;
      const int action = dense.action_at(state, symbol);
      ASSERT_EQ(action, expected) << "state " << state << " symbol " << symbol;
    }
    // Every goto the automaton can take: an entry whose target state is
    // reached on that non-terminal.
    for (int lhs = kFirstNonTerminal; lhs < kSymbolCount; ++lhs) {
      const int i = base[state] + lhs;
      if (i < 0 || i >= kPackedSize || packed[i] <= 0 || check[packed[i]] != lhs) continue;
      ASSERT_EQ(dense.goto_at(state, lhs - kFirstNonTerminal), m_automaton::go_to(state, lhs))
          << "state " << state << " lhs " << lhs;
    }
  }
  for (int rule = 1; rule < kRuleCount; ++rule) {
    EXPECT_EQ(dense.rules[rule].length, rule_length[rule]) << rule;
    EXPECT_EQ(dense.rules[rule].lhs() + kFirstNonTerminal, rule_lhs[rule]) << rule;
    // Without a host's list, no rule is taken to keep its first value.
    EXPECT_EQ(dense.rules[rule].keeps_first, 0) << rule;
  }
}

TEST(Automaton, CodesOutsideTheGrammarTakeTheDefaultAction) {
  EXPECT_EQ(m_automaton::lookup_symbol(M_ID), m_automaton::symbol_of(M_ID));
  EXPECT_EQ(m_automaton::lookup_symbol(m_grammar::kOLDFUN), m_automaton::symbol_of(m_grammar::kOLDFUN));
  for (int code : {-5, 98, 200, 65535}) {
    const int symbol = m_automaton::lookup_symbol(code);
    for (int state = 0; state < m_tables::kStateCount; ++state) {
      ASSERT_EQ(m_automaton::decide(state, symbol), -static_cast<int>(m_tables::default_action[state]))
          << code << " in state " << state;
    }
  }
}

// The traced loop is compiled apart from the plain one; both must take the
// same steps.
TEST(Automaton, TracedAndPlainRunsTakeTheSameSteps) {
  const char* scripts[] = {
      "x = [ 1 , 2 ; 3 4 ] ; y = { a ( 1 : end ) } \n",
      "function [ a , b ] = f ( x , ~ ) \n if x > 1 \n a = x ' ; elseif x \n b = - x ; else \n end \n end \n",
      "classdef A < B & C \n properties \n p = 1 \n end \n methods \n function f ( o ) \n end \n end \n end",
      "for k = 1 : 3 \n switch k \n case 1 \n z \n otherwise \n end \n end \n try \n a \n catch e \n end",
      "x = ( 1 + \n",
  };
  for (const char* script : scripts) {
    ScriptHost plain(script);
    const Outcome plain_out = m_automaton::run(plain, -1);
    m_automaton::trace_switch = 1;
    mfehost::utility::begin_print_capture();
    ScriptHost traced(script);
    const Outcome traced_out = m_automaton::run(traced, -1);
    mfehost::utility::end_print_capture();
    m_automaton::trace_switch = 0;
    EXPECT_EQ(plain_out, traced_out) << script;
    EXPECT_EQ(plain.rules(), traced.rules()) << script;
    EXPECT_EQ(plain.root(), traced.root()) << script;
  }
}

}  // namespace

namespace {

// The state stack where a script stops: every script ends in SOI, which no
// state shifts or reduces on, so the run stops right after the last real
// token with the stack as that token left it.
struct StoppedStack {
  ScriptHost host;
  m_automaton::StopPoint stop;
  explicit StoppedStack(const std::string& script, int goal) : host(script) {
    EXPECT_EQ(m_automaton::run(host, goal, &stop), Outcome::syntax_error) << script;
  }
  const std::uint16_t* top() { return host.state_stack() + stop.top; }
  std::vector<std::uint16_t> states() { return {host.state_stack(), host.state_stack() + stop.top + 1}; }
};

TEST(Automaton, CanShiftFollowsDefaultReductionsWithoutTouchingTheStack) {
  using m_automaton::symbol_of;
  const int stmts = m_grammar::kSTMTDO;
  struct Case {
    const char* script;
    int goal;
    int code;
    bool shifts;
  } cases[] = {
      {"x = SOI", stmts, M_NUMBER, true},        // an explicit shift
      {"x = SOI", stmts, M_RRB, false},          // no entry and no default reduction
      {"x = 1 SOI", stmts, M_SEMI, true},        // after reducing 1 up to the statement
      {"x = 1 SOI", stmts, M_ADD, true},
      {"x = 1 SOI", stmts, M_RRB, false},        // the reductions lead nowhere
      {"x = ( 1 SOI", stmts, M_RRB, true},
      {"x = ( 1 SOI", stmts, M_SEMI, false},
      {"function f SOI", -1, M_LRB, true},       // the exception pair's own lookahead
      {"function f SOI", -1, M_EQ, true},        // f reduced as an output name first
      {"function f SOI", -1, M_NUMBER, false},
      {"SOI", stmts, M_ID, false},               // the statement list starts with an empty reduction
  };
  for (const Case& c : cases) {
    StoppedStack stack(c.script, c.goal);
    const std::vector<std::uint16_t> before = stack.states();
    EXPECT_EQ(MPARSER_T<char>::yy_can_shift(stack.top(), symbol_of(c.code)), c.shifts)
        << c.script << " then " << m_automaton::symbol_name(symbol_of(c.code));
    EXPECT_EQ(stack.states(), before) << c.script;
  }
}

}  // namespace
