#include "frontend/parser/automaton.h"

namespace m_automaton {

int trace_switch = 0;
int function_nesting_threshold = 16;

namespace {

// Unpacks in place: the tables are too large for the stack.
struct PlainTables {
  DenseTables tables;
  PlainTables() : tables() { unpack_tables(tables, nullptr); }
};

}  // namespace

// Made on first use: traced runs and hosts without tables of their own.
const DenseTables& dense_tables() {
  static const PlainTables plain;
  return plain.tables;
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

bool can_shift(const std::uint16_t* top, int symbol) {
  using namespace m_tables;
  const std::uint16_t* given = top;  // top of the part of the given stack still on the working stack
  int held = -1;                     // the goto state above it, when a reduction pushed one
  for (;;) {
    const int state = held >= 0 ? held : *given;
    const int i = base[state] + symbol;
    if (i >= 0 && i < kPackedSize) {
      const int entry = packed[i];
      if (entry > 0 && check[entry] == symbol) return true;
      if (entry < 0 && exceptions[-entry - 1] == state) return true;
    }
    const int rule = default_action[state];
    if (rule == 0 || rule_length[rule] == 0) return false;
    int popped = rule_length[rule];
    if (held >= 0) {
      held = -1;
      --popped;
    }
    given -= popped;
    held = go_to(*given, rule_lhs[rule]);
  }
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
