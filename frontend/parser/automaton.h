#pragma once

// The LALR(1) driver of the M grammar: a loop over the tables of
// frontend/parser/grammar/m_tables.h, unpacked into direct-indexed columns so that
// each step is one lookup (see DenseTables). It knows nothing about
// nodes or tokens beyond their codes; a host supplies the token stream, the
// values shifted and the grammar actions:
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
//     // Or also: runs it and leaves the value in rhs[0]. (After Step::accept
//     // or Step::stop the run ends and reads no stack entry again.) An
//     // untraced run uses it; a traced one uses reduce when there is one.
//     Step reduce_in_place(int rule, Value* rhs, int n);
//     std::string token_trace_text();          // the identifier's text, narrow
//     // Optional: the tables unpacked with the rules whose action yields
//     // rhs[0] unchanged and does nothing else (make_dense_tables); the
//     // driver then does not call reduce for them. Without it the driver
//     // uses dense_tables() and calls reduce for every rule.
//     static const DenseTables& tables();
//   };
//
// There is no error recovery: the first token without an action ends the run.

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include <utility/ut_print.h>

#include "frontend/lexer/tokens.h"
#include "frontend/lexer/parser_goal.h"
#include "frontend/parser/grammar/m_grammar.h"
#include "frontend/parser/grammar/m_tables.h"

namespace m_automaton {

// Stack entries allocated per parser, and how many of them a parse may use.
inline constexpr int kStackEntries = 10000;
inline constexpr int kStackLimit = 999;

// The goal's own token, which a run shifts first (see run), or -1 for a
// whole file, which starts with a token of the host.
constexpr int goal_token(ParserGoal goal) {
  return goal == kGoalStatements   ? m_grammar::kSTMTDO
         : goal == kGoalExpression ? m_grammar::kEXPDO
         : goal == kGoalArray      ? m_grammar::kARRDO
                                   : -1;
}

// Terminal symbol of a token code.
inline constexpr int symbol_of(int code) { return code + 3; }

// The highest token code that is a terminal of the grammar.
inline constexpr int kMaxTerminalCode = m_tables::kFirstNonTerminal - 4;
// The symbol a token code is looked up under: its terminal, or for a code
// that is none (which no lexer gives) the `error` symbol, on which no state
// shifts, so that the state's default action decides.
inline constexpr int lookup_symbol(int code) {
  const unsigned symbol = static_cast<unsigned>(code) + 3;
  return symbol - 3 <= static_cast<unsigned>(kMaxTerminalCode) ? static_cast<int>(symbol) : 1;
}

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
constexpr int decide(int state, int symbol) {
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

// Whether the automaton would shift terminal `symbol` next from the state
// stack whose top entry `top` points to, following only the default
// reductions of the packed tables: true at an explicit entry for `symbol`
// (a shift, or the reduction of the one exception pair), false where the
// state has no default reduction or only an empty one. The stack is read,
// never written: the goto state of a simulated reduction is held apart
// (every reduction followed pops at least one state, so one is enough).
// The stack must be one the automaton built, from state 0 at its bottom.
bool can_shift(const std::uint16_t* top, int symbol);

inline constexpr int kTerminalCount = m_tables::kFirstNonTerminal;
inline constexpr int kNonTerminalCount = m_tables::kSymbolCount - m_tables::kFirstNonTerminal;

// The packed tables unpacked: for every terminal, the action of every state
// on it (decide(), with the SOI rule applied: a lookahead of SOI that is not
// shifted is an error), for every non-terminal the goto of every state on
// it, and for every rule its length and left-hand side. The driver indexes
// them directly, so a step costs one load where the packed form needs a
// chain of four. Each symbol's entries lie side by side: the driver finds
// the column of its lookahead once per token, and each action after that
// is one load at the state.
//
// Unpacked for a host that names the rules which keep their first value,
// the tables also fold away the reductions by such rules of length 1 in
// states that reduce by them on every lookahead but SOI: a shift or goto
// into such a state leads straight to the state that the chain of those
// reductions ends in. The value stack is the same either way (each of them
// leaves the value where it is), and the lookahead that the folded states
// would have read decides nothing there, since on SOI every state fails.
//
// An action entry is > 0 for a shift to that state, 0 for an error, and
// -rule for a reduction; `rules` gives the rule's length, whether it keeps
// its first value and where its gotos are.
struct DenseTables {
  std::int16_t action[kTerminalCount][m_tables::kStateCount];
  std::uint16_t go[kNonTerminalCount * m_tables::kStateCount];
  struct Rule {
    std::uint16_t go_column;   // where the gotos on the left-hand side start in `go`
    std::uint8_t length;
    std::uint8_t keeps_first;  // 1: the action yields rhs[0] and does nothing else
    // The left-hand side minus kFirstNonTerminal.
    constexpr int lhs() const { return go_column / m_tables::kStateCount; }
  } rules[m_tables::kRuleCount];

  // The entry of `state` on terminal `symbol`, and its goto on non-terminal
  // `lhs` minus kFirstNonTerminal (0 where it has none).
  int action_at(int state, int symbol) const { return action[symbol][state]; }
  int goto_at(int state, int lhs) const { return go[lhs * m_tables::kStateCount + state]; }
};

static_assert(kNonTerminalCount * m_tables::kStateCount <= 65536, "goto columns start at 16-bit offsets");

namespace detail {

// The lhs index of the rule that `state` reduces by on every lookahead but
// SOI, when that rule keeps its first value and has length 1; else -1.
constexpr int passes_through(const DenseTables& t, int state) {
  const int action = t.action[0][state];
  if (action >= 0) return -1;
  for (int symbol = 0; symbol < kTerminalCount; ++symbol) {
    if (symbol != symbol_of(M_SOI) && t.action[symbol][state] != action) return -1;
  }
  const int rule = -action;
  if (t.rules[rule].length != 1 || !t.rules[rule].keeps_first) return -1;
  return t.rules[rule].lhs();
}

}  // namespace detail

// Fills `t` from the packed tables; `keeps_first`, when given, says which
// rules keep their first value and turns on the folding described above.
// A constant expression: a host's tables can be made while compiling.
constexpr void unpack_tables(DenseTables& t, bool (*keeps_first)(int rule)) {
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

  int through[kStateCount] = {};
  for (int state = 0; state < kStateCount; ++state) through[state] = detail::passes_through(t, state);
  // The chain from `target`, entered above `below`: each reduction uncovers
  // `below` again and goes on from it. A chain is never longer than the
  // number of states; a missing goto ends it where it is.
  constexpr int kGoCount = kStateCount * kNonTerminalCount;
  std::uint16_t* const plain_go = new std::uint16_t[kGoCount];
  for (int i = 0; i < kGoCount; ++i) plain_go[i] = t.go[i];
  auto settle = [&](int below, int target) {
    for (int steps = 0; target > 0 && through[target] >= 0 && steps < kStateCount; ++steps) {
      const int next = plain_go[through[target] * kStateCount + below];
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
  delete[] plain_go;
}

// The tables unpacked while compiling, for a host's list of the rules that
// keep their first value (a constexpr function).
template <bool (*KeepsFirst)(int rule)>
constexpr DenseTables make_dense_tables() {
  DenseTables t{};
  unpack_tables(t, KeepsFirst);
  return t;
}

// The tables without folding, built on first use.
const DenseTables& dense_tables();

template <class Host>
inline const DenseTables& tables_of() {
  if constexpr (requires { Host::tables(); }) {
    return Host::tables();
  } else {
    return dense_tables();
  }
}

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

// Reads the host's next token; `function` past the nesting threshold is
// read as OLDFUN.
template <class Host>
inline int read_token(Host& host) {
  const int code = host.next_token();
  if (code == M_FUNCTION_TOKEN && host.function_depth() > static_cast<unsigned>(function_nesting_threshold)) {
    return m_grammar::kOLDFUN;
  }
  return code;
}

// Runs the action of `rule` over rhs[0 .. n-1] and leaves its value in
// rhs[0] when the parse goes on. A host may do this itself
// (reduce_in_place), which lets each rule's action build its value where it
// belongs; otherwise, and in a traced run when the host has both, the value
// goes through a copy.
template <bool InPlace, class Host>
inline Step reduce_rule(Host& host, int rule, typename Host::Value* rhs, int n) {
  constexpr bool has_copy = requires(typename Host::Value v) { host.reduce(rule, rhs, n, v); };
  if constexpr (requires { host.reduce_in_place(rule, rhs, n); } && (InPlace || !has_copy)) {
    return host.reduce_in_place(rule, rhs, n);
  } else {
    typename Host::Value result = *rhs;
    const Step step = host.reduce(rule, rhs, n, result);
    if (step == Step::next) *rhs = result;
    return step;
  }
}

// The loop of a traced run: the packed tables, every lookup and every step
// printed.
template <class Host>
Outcome run_traced(Host& host, int first_code, StopPoint* stop) {
  using Value = typename Host::Value;
  const DenseTables& tables = tables_of<Host>();
  std::uint16_t* const states = host.state_stack();
  Value* const values = host.value_stack();
  int top = 0;
  int state = 0;  // always states[top]
  states[0] = 0;
  values[0] = host.bottom_value();
  int lookahead = first_code;

  // One pass of the outer loop per token: read it, make the reductions it
  // calls for, shift it. Only a shift needs the next token.
  for (;;) {
    trace_main_loop(lookahead < 0 ? -1 : symbol_of(lookahead), states, top);
    if (lookahead < 0) {
      lookahead = read_token(host);
      if (lookahead == M_ID) {
        utPrintf("Reading token ID: %s\n", host.token_trace_text().c_str());
      } else {
        utPrintf("Reading token %s\n", symbol_name(symbol_of(lookahead)));
      }
    }
    const int symbol = lookup_symbol(lookahead);
    int action;
    for (;;) {
      action = decide_traced(state, symbol);
      // No rule uses SOI: reading it is always an error.
      if (lookahead == M_SOI && action <= 0) action = 0;
      if (action >= 0) break;

      const int rule = -action;
      const int n = tables.rules[rule].length;
      trace_reduce(rule);
      // The result goes to the entry of the first right-hand-side value
      // (for an empty rule, the entry above the top).
      Value* const rhs = values + (top - n + 1);
      // A rule that keeps its first value leaves it where the goto pushes.
      if (!tables.rules[rule].keeps_first) {
        const Step step = reduce_rule<false>(host, rule, rhs, n);
        if (step != Step::next) {
          if (step == Step::accept) return Outcome::accepted;
          if (stop) *stop = {state, top};
          return Outcome::stopped;
        }
      }
      top -= n;
      const int uncovered = states[top];
      if (top >= kStackLimit - 1) {
        if (stop) *stop = {uncovered, top};
        return Outcome::stack_full;
      }
      state = go_to(uncovered, m_tables::rule_lhs[rule]);
      trace_goto(uncovered, state, rule);
      ++top;
      states[top] = static_cast<std::uint16_t>(state);
      trace_main_loop(symbol_of(lookahead), states, top);
    }
    if (action == 0) {
      std::fprintf(stderr, "Syntax error in state %d, symbol %s\n", state, symbol_name(symbol));
      if (stop) *stop = {state, top};
      return Outcome::syntax_error;
    }
    if (top >= kStackLimit - 1) {
      if (stop) *stop = {state, top};
      return Outcome::stack_full;
    }
    ++top;
    states[top] = static_cast<std::uint16_t>(action);
    values[top] = host.shift_value();
    state = action;
    lookahead = -1;
  }
}

// The loop of an untraced run, on the unpacked tables. The stack tops are
// pointers and the current state stays in a register; each token finds its
// column of actions once, so every action after that is one load.
template <class Host>
Outcome run_plain(Host& host_given, int first_code, StopPoint* stop) {
  using Value = typename Host::Value;
  // A host that is only a handle (such as a reference to its parser) is
  // copied, so that the loop keeps the handle itself in a register.
  decltype(auto) host = [&]() -> decltype(auto) {
    if constexpr (std::is_trivially_copyable_v<Host> && sizeof(Host) <= sizeof(void*)) {
      return Host(host_given);
    } else {
      return (host_given);
    }
  }();
  const DenseTables& tables = tables_of<Host>();
  std::uint16_t* const states = host.state_stack();
  // A push from this entry would use entry kStackLimit.
  const std::uint16_t* const last = states + (kStackLimit - 1);
  std::uint16_t* sp = states;
  Value* vp = host.value_stack();
  unsigned state = 0;  // always *sp
  *sp = 0;
  *vp = host.bottom_value();
  int code = first_code >= 0 ? first_code : read_token(host);

  // Each pass makes one reduction or one shift; only a shift reads a token
  // and finds the column of its actions.
  const std::int16_t* column = tables.action[lookup_symbol(code)];
  for (;;) {
    const int action = column[state];
    if (action < 0) {
      // Unsigned indices: no sign extension in the address arithmetic.
      const unsigned r = static_cast<unsigned>(-action);
      const DenseTables::Rule rule = tables.rules[r];
      const std::size_t n = rule.length;
      // The value goes to the entry of the first right-hand-side value (for
      // an empty rule, the entry above the top), which the goto pushes; a
      // rule that keeps its first value leaves it there. The goto depends
      // only on the stack below the right-hand side, so it is looked up
      // before the action runs.
      Value* const rhs = vp + 1 - n;
      std::uint16_t* const below = sp - n;
      const unsigned next = tables.go[static_cast<unsigned>(rule.go_column) + *below];
      if (!rule.keeps_first) {
        const Step step = reduce_rule<true>(host, static_cast<int>(r), rhs, static_cast<int>(n));
        if (step != Step::next) {
          if (step == Step::accept) return Outcome::accepted;
          if (stop) *stop = {*sp, static_cast<int>(sp - states)};
          return Outcome::stopped;
        }
      }
      if (below >= last) {
        if (stop) *stop = {*below, static_cast<int>(below - states)};
        return Outcome::stack_full;
      }
      sp = below + 1;
      vp = rhs;
      state = next;
      *sp = static_cast<std::uint16_t>(state);
      continue;
    }
    if (action == 0) {
      if (stop) *stop = {static_cast<int>(state), static_cast<int>(sp - states)};
      return Outcome::syntax_error;
    }
    if (sp >= last) {
      if (stop) *stop = {static_cast<int>(state), static_cast<int>(sp - states)};
      return Outcome::stack_full;
    }
    *++sp = static_cast<std::uint16_t>(action);
    *++vp = host.shift_value();
    state = static_cast<unsigned>(action);
    column = tables.action[lookup_symbol(read_token(host))];
  }
}

// Runs the automaton. `first_code` is the goal's own token code
// (goal_token) or -1 to start with a token of the host. When the run does
// not end accepted, `*stop` receives where it stopped.
template <class Host>
Outcome run(Host& host, int first_code, StopPoint* stop = nullptr) {
  return trace_switch != 0 ? run_traced(host, first_code, stop) : run_plain(host, first_code, stop);
}

}  // namespace m_automaton
