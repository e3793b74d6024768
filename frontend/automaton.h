#pragma once

// The LALR(1) driver of the M grammar: a loop over the packed tables of
// frontend/grammar/m_tables.h. It knows nothing about nodes or tokens beyond
// their codes; a host supplies the token stream, the values shifted and the
// grammar actions:
//
//   struct Host {
//     using Value = ...;                       // trivially copyable
//     std::uint16_t* state_stack();            // kStackEntries entries
//     Value* value_stack();                    // kStackEntries entries
//     Value bottom_value();                    // the value under state 0
//     int next_token();                        // reads a token, returns its code
//     unsigned function_depth();               // open `function` keywords
//     Value shift_value();                     // the leaf of the current token
//     // Runs the action of `rule` over its right-hand side rhs[0 .. n-1];
//     // `result` starts as a copy of rhs[0].
//     Step reduce(int rule, Value* rhs, int n, Value& result);
//     std::string token_trace_text();          // the identifier's text, narrow
//   };
//
// There is no error recovery: the first token without an action ends the run.

#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/grammar/m_tables.h"
#include "frontend/tokens.h"
#include "utility/ut_print.h"

namespace m_automaton {

// Stack entries allocated per parser, and how many of them a parse may use.
inline constexpr int kStackEntries = 10000;
inline constexpr int kStackLimit = 999;

// Grammar terminals that have no lexer token.
inline constexpr int kSTMTDO = 93;
inline constexpr int kEXPDO = 94;
inline constexpr int kARRDO = 95;
inline constexpr int kOLDFUN = 96;

// Terminal symbol of a token code.
inline constexpr int symbol_of(int code) { return code + 3; }

// What a grammar action tells the driver.
enum class Step { next, accept, stop };

// How a run ended.
enum class Outcome {
  accepted,      // an accepting action returned the root
  syntax_error,  // no action for the lookahead (the host's current token)
  stack_full,    // a shift or goto would need entry kStackLimit
  stopped,       // an action recorded an error and ended the parse
};

// Process-wide switch: nonzero prints every step of the automaton. Nothing
// in the library sets it. (The tree-dump switch is pt_dump_switch.)
extern int trace_switch;
// Above this many open `function` keywords, `function` is read as OLDFUN.
extern int function_nesting_threshold;

// The action of `state` on terminal `symbol`: > 0 shift to that state,
// < 0 reduce by rule -result, 0 syntax error.
inline int decide(int state, int symbol) {
  using namespace m_tables;
  const int i = base[state] + symbol;
  const int fallback = -static_cast<int>(default_action[state]);
  if (i < 0 || i >= kPackedSize) return fallback;
  const int e = packed[i];
  if (e > 0) return check[e] == symbol ? e : fallback;
  if (e < 0) return exceptions[-e - 1] == state ? -static_cast<int>(exceptions[-e]) : fallback;
  return fallback;
}

// decide() with the trace lines of one lookup.
int decide_traced(int state, int symbol);

// The goto of `state` on non-terminal `lhs`; the tables guarantee it.
inline int go_to(int state, int lhs) { return m_tables::packed[m_tables::base[state] + lhs]; }

inline const char* symbol_name(int symbol) {
  return symbol >= 0 && symbol < m_tables::kSymbolCount ? m_tables::symbol_names[symbol] : "?";
}

void trace_main_loop(int lookahead_symbol, const std::uint16_t* states, int top);
void trace_reduce(int rule);
void trace_goto(int uncovered, int next, int rule);

// Where a run stopped: the state on top and the index of the top entry.
struct StopPoint {
  int state = 0;
  int top = 0;
};

// Runs the automaton. `first_code` is the goal's own token code (kSTMTDO,
// kEXPDO, kARRDO) or -1 to start with a token of the host. When the run does
// not end accepted, `*stop` receives where it stopped.
template <class Host>
Outcome run(Host& host, int first_code, StopPoint* stop = nullptr) {
  using Value = typename Host::Value;
  std::uint16_t* const states = host.state_stack();
  Value* const values = host.value_stack();
  int top = 0;
  states[0] = 0;
  values[0] = host.bottom_value();
  int lookahead = first_code;
  const bool trace = trace_switch != 0;

  for (;;) {
    if (trace) trace_main_loop(lookahead < 0 ? -1 : symbol_of(lookahead), states, top);
    if (lookahead < 0) {
      lookahead = host.next_token();
      if (lookahead == M_FUNCTION_TOKEN &&
          host.function_depth() > static_cast<unsigned>(function_nesting_threshold)) {
        lookahead = kOLDFUN;
      }
      if (trace) {
        if (lookahead == M_ID) {
          utPrintf("Reading token ID: %s\n", host.token_trace_text().c_str());
        } else {
          utPrintf("Reading token %s\n", symbol_name(symbol_of(lookahead)));
        }
      }
    }
    const int state = states[top];
    const int symbol = symbol_of(lookahead);
    int action = trace ? decide_traced(state, symbol) : decide(state, symbol);
    // No rule uses SOI: reading it is always an error.
    if (action <= 0 && lookahead == M_SOI) action = 0;

    if (action > 0) {
      if (top >= kStackLimit - 1) {
        if (stop) *stop = {state, top};
        return Outcome::stack_full;
      }
      ++top;
      states[top] = static_cast<std::uint16_t>(action);
      values[top] = host.shift_value();
      lookahead = -1;
      continue;
    }
    if (action < 0) {
      const int rule = -action;
      const int n = m_tables::rule_length[rule];
      if (trace) trace_reduce(rule);
      Value* rhs = values + (top - n + 1);
      Value result = *rhs;
      const Step step = host.reduce(rule, rhs, n, result);
      if (step == Step::accept) return Outcome::accepted;
      if (step == Step::stop) {
        if (stop) *stop = {state, top};
        return Outcome::stopped;
      }
      top -= n;
      const int uncovered = states[top];
      if (top >= kStackLimit - 1) {
        if (stop) *stop = {uncovered, top};
        return Outcome::stack_full;
      }
      const int next = go_to(uncovered, m_tables::rule_lhs[rule]);
      if (trace) trace_goto(uncovered, next, rule);
      ++top;
      states[top] = static_cast<std::uint16_t>(next);
      values[top] = result;
      continue;
    }
    if (trace) std::fprintf(stderr, "Syntax error in state %d, symbol %s\n", state, symbol_name(symbol));
    if (stop) *stop = {state, top};
    return Outcome::syntax_error;
  }
}

}  // namespace m_automaton
