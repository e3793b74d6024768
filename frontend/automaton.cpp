#include "frontend/automaton.h"

#include <vector>

namespace m_automaton {

int trace_switch = 0;
int function_nesting_threshold = 16;

namespace {

static_assert(kNonTerminalCount * m_tables::kStateCount <= 65536, "goto columns start at 16-bit offsets");

// The lhs index of the rule that `state` reduces by on every lookahead but
// SOI, when that rule keeps its first value and has length 1; else -1.
int passes_through(const DenseTables& t, int state) {
  const int action = t.action[0][state];
  if (action >= 0) return -1;
  for (int symbol = 0; symbol < kTerminalCount; ++symbol) {
    if (symbol != symbol_of(M_SOI) && t.action[symbol][state] != action) return -1;
  }
  const int rule = -action;
  if (t.rules[rule].length != 1 || !t.rules[rule].keeps_first) return -1;
  return t.rules[rule].lhs();
}

}  // namespace

void unpack_tables(DenseTables& t, bool (*keeps_first)(int rule)) {
  using namespace m_tables;
  for (int rule = 0; rule < kRuleCount; ++rule) {
    t.rules[rule].length = rule_length[rule];
    const int lhs = rule_lhs[rule] >= kFirstNonTerminal ? rule_lhs[rule] - kFirstNonTerminal : 0;
    t.rules[rule].go_column = static_cast<std::uint16_t>(lhs * kStateCount);
    t.rules[rule].keeps_first = keeps_first != nullptr && keeps_first(rule) ? 1 : 0;
  }
  for (int state = 0; state < kStateCount; ++state) {
    for (int symbol = 0; symbol < kTerminalCount; ++symbol) {
      int action = decide(state, symbol);
      if (symbol == symbol_of(M_SOI) && action <= 0) action = 0;
      t.action[symbol][state] = static_cast<std::int16_t>(action);
    }
    // A goto goes to a state reached on its non-terminal; the entries of
    // other rows that the packing lays over this one become 0.
    for (int lhs = kFirstNonTerminal; lhs < kSymbolCount; ++lhs) {
      const int i = base[state] + lhs;
      const int target = i >= 0 && i < kPackedSize ? packed[i] : 0;
      t.go[(lhs - kFirstNonTerminal) * kStateCount + state] =
          static_cast<std::uint16_t>(target > 0 && check[target] == lhs ? target : 0);
    }
  }
  if (keeps_first == nullptr) return;

  std::vector<int> through(kStateCount);
  for (int state = 0; state < kStateCount; ++state) through[state] = passes_through(t, state);
  // The chain from `target`, entered above `below`: each reduction uncovers
  // `below` again and goes on from it. A chain is never longer than the
  // number of states; a missing goto ends it where it is.
  const std::vector<std::uint16_t> plain_go(t.go, t.go + kStateCount * kNonTerminalCount);
  auto settle = [&](int below, int target) {
    for (int steps = 0; target > 0 && through[target] >= 0 && steps < kStateCount; ++steps) {
      const int next = plain_go[static_cast<std::size_t>(through[target]) * kStateCount + below];
      if (next == 0) break;
      target = next;
    }
    return target;
  };
  for (int state = 0; state < kStateCount; ++state) {
    for (int lhs = 0; lhs < kNonTerminalCount; ++lhs) {
      std::uint16_t& go = t.go[lhs * kStateCount + state];
      if (go != 0) go = static_cast<std::uint16_t>(settle(state, go));
    }
    for (int symbol = 0; symbol < kTerminalCount; ++symbol) {
      std::int16_t& action = t.action[symbol][state];
      if (action > 0) action = static_cast<std::int16_t>(settle(state, action));
    }
  }
}

const DenseTables& dense_tables() {
  static const DenseHolder holder(nullptr);
  return holder.tables;
}

int decide_traced(int state, int symbol) {
  using namespace m_tables;
  const int i = base[state] + symbol;
  const int fallback = default_action[state];
  utPrintf("State %d, index %d=", state, i);
  utPrintf("%d+%d, ", base[state], symbol);
  utPrintf("default action %d, ", fallback);
  utPrintf("err=%d\n", 0);
  if (i < 0 || i >= kPackedSize) {
    utPrintf("index out of range, default action = %d\n", fallback);
    return -fallback;
  }
  const int e = packed[i];
  if (e > 0) {
    utPrintf("... entry is %d\n", e);
    if (check[e] != symbol) {
      utPrintf("check fails (%s != %s), default action = %d\n", symbol_name(check[e]), symbol_name(symbol),
               fallback);
      return -fallback;
    }
    utPrintf("*** Shift %s, go to state %d\n", symbol_name(symbol), e);
    return e;
  }
  if (e < 0) {
    const int pair_state = exceptions[-e - 1];
    const int rule = exceptions[-e];
    if (pair_state == state) {
      utPrintf("***Exceptional entry %d for state %d is %d\n", -e, state, rule);
      return -rule;
    }
    utPrintf("... ***Exceptional entry %d: state %d != %d: ", -e, pair_state, state);
    utPrintf("use default action %d\n", fallback);
    return -fallback;
  }
  utPrintf("...Table yields default action = %d\n", fallback);
  return -fallback;
}

void trace_main_loop(int lookahead_symbol, const std::uint16_t* states, int top) {
  utPrintf("Main loop: lookahead %s, states", lookahead_symbol < 0 ? "<void>" : symbol_name(lookahead_symbol));
  for (int i = 0; i <= top; ++i) utPrintf(" %d", states[i]);
  utPrintf("\n");
}

void trace_reduce(int rule) {
  utPrintf("*** Reduce by rule %d producing %s\n", rule, symbol_name(m_tables::rule_lhs[rule]));
}

void trace_goto(int uncovered, int next, int rule) {
  const int lhs = m_tables::rule_lhs[rule];
  utPrintf("... uncovers state %d.  Next state is %d (ix %d)\n", uncovered, next, m_tables::base[uncovered] + lhs);
  if (m_tables::check[next] != lhs) {
    utPrintf("***CHECK FAILURE: Checking that %d is reached by %s = %s\n", next, symbol_name(lhs),
             symbol_name(m_tables::check[next]));
  }
}

}  // namespace m_automaton
