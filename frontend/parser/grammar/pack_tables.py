#!/usr/bin/env python3
"""Packs the LALR(1) automaton that Bison computed for m_grammar.y into the
tables the parser's driver runs on (m_tables.h: the tables as constant
expressions; m_tables.cpp: the symbol names), and writes m_grammar.h: the
rules by name, the action groups, the rules that keep their first value,
the terminals that no lexer token gives, and the compile-time checks that
tie the token codes of tokens.h to the grammar's terminals. The symbol
lists and the markers come from the grammar file itself (see its head).

Usage: pack_tables.py REPORT.xml GRAMMAR.y OUTDIR

REPORT.xml is Bison's XML report (bison --xml --report=lookaheads).  Symbols
are renumbered by name into the parser's own numbering: terminal 0 is the end
marker, 1 the error token, 2 FILE_LINE_COLUMN, 3 + t the lexer's token code t,
non-terminals from 101 (YYGOAL) on.

Layout:
  default_action[state]  the rule reduced when the row gives nothing (0: error)
  base[state]            where the state's row starts in the packed table
  packed[base + symbol]  > 0: target state (shift or goto); < 0: exception
                         entry e naming the pair exceptions[-e-1], exceptions[-e]
  check[state]           the accessing symbol of the state
  exceptions             (state, rule) pairs: a second reduction of a state
  rule_lhs, rule_length  per rule

Every state reduces by its default rule on any lookahead it cannot shift.  One
state reduces by two rules (an identifier right after `function`): its default
is the rule marked @double-default and the rule marked @double-exception is
the exception on the lookaheads Bison computed for it.  Any other state with
two reductions, or any reduce/reduce conflict, is an error of the grammar.
"""

import re
import sys
import xml.etree.ElementTree as ET

# Bison's names for the symbols it makes itself.
BISON_ALIASES = {"$end": "YYEOI", "$undefined": "FILE_LINE_COLUMN",
                 "YYUNDEF": "FILE_LINE_COLUMN", "$accept": "YYGOAL"}
# The symbols before the grammar's own terminals.
BUILT_IN_TERMINALS = ["YYEOI", "error", "FILE_LINE_COLUMN"]
FIRST_GROUP = "file"


def fail(message):
    sys.exit("pack_tables.py: " + message)


class Grammar:
    """What pack_tables reads of m_grammar.y besides Bison's report."""

    def __init__(self, path):
        with open(path) as f:
            text = f.read()
        declarations, rules = text.split("%%", 1)
        self.terminals = list(BUILT_IN_TERMINALS)
        self.parser_only = []
        self.token_names = {}
        self.nonterminals = ["YYGOAL"]
        for line in declarations.splitlines():
            words = re.sub(r"/\*.*?\*/", "", line).split()
            if words[:1] == ["%token"]:
                self.terminals += words[1:]
                if "@parser-only" in line:
                    self.parser_only += words[1:]
            elif words[:1] == ["%nterm"]:
                self.nonterminals += words[1:]
            if not line.startswith("/*"):
                continue
            for alias, token in re.findall(r"@token-name (\w+)=(\w+)", line):
                self.token_names[alias] = token
        self.symbols = self.terminals + self.nonterminals
        self.read_rules(rules)

    def read_rules(self, text):
        """Rule 0 is Bison's own $accept -> File $end; the grammar's rules
        follow in order, each with its line, markers and group."""
        self.rules = [("YYGOAL", ["File", "YYEOI"])]
        self.keep = set()
        self.groups = [(FIRST_GROUP, 0)]
        self.double_default = self.double_exception = None
        numbered = {}
        starts = {}  # line -> rules that start on it
        markers = {}  # line -> marker words of its comments
        line = 1
        lhs = None
        current = None  # the alternative being read
        group = None
        for token in re.finditer(r"/\*.*?\*/|%empty|%prec\s+\w+|\w+|[:|;]|\n", text, re.S):
            word = token.group(0)
            if word == "\n":
                line += 1
                continue
            if word.startswith("/*"):
                markers.setdefault(line, []).extend(re.findall(r"@[\w-]+(?: \w+)?", word))
                for n in re.findall(r"^/\*\s*(\d+)(?:-(\d+))?", word):
                    numbered[line] = (int(n[0]), int(n[1] or n[0]))
                found = re.search(r"@group (\w+)", word)
                if found:
                    group = found.group(1)
                line += word.count("\n")
                continue
            if word == ":":
                current = None
                continue
            if word in ("|", ";"):
                current = None
                if word == ";":
                    lhs = None
                continue
            if lhs is None:
                lhs = word
                continue
            if current is None:
                if group is not None:
                    self.groups.append((group, len(self.rules)))
                    group = None
                current = []
                self.rules.append((lhs, current))
                starts.setdefault(line, []).append(len(self.rules) - 1)
            if word != "%empty" and not word.startswith("%prec"):
                current.append(word)
        for line, rules in starts.items():
            if line in numbered and numbered[line] != (rules[0], rules[-1]):
                fail("line %d numbers its rules %d-%d, they are %d-%d" % (
                    line, numbered[line][0], numbered[line][1], rules[0], rules[-1]))
            for marker in markers.get(line, []):
                if marker == "@keep":
                    self.keep.update(rules)
                elif marker in ("@double-default", "@double-exception"):
                    if len(rules) != 1:
                        fail("line %d: %s marks more than one rule" % (line, marker))
                    setattr(self, marker[1:].replace("-", "_"), rules[0])
        if self.double_default is None or self.double_exception is None:
            fail("the grammar marks no @double-default and @double-exception rules")

    def rule_name(self, number):
        if number == 0:
            return "R_accept"
        lhs, rhs = self.rules[number]
        return "_".join(["R", lhs] + (rhs or ["empty"]))

    def symbol_number(self, name):
        name = BISON_ALIASES.get(name, name)
        try:
            return self.symbols.index(name)
        except ValueError:
            fail("symbol %r is not in the parser's numbering" % name)


def read_report(path, grammar):
    root = ET.parse(path).getroot()
    section = root.find("grammar")
    rules = []
    for rule in section.find("rules"):
        number = int(rule.get("number"))
        if number != len(rules):
            fail("rules are not numbered in order")
        lhs = grammar.symbol_number(rule.find("lhs").text)
        rhs = [s.text for s in rule.find("rhs") if s.tag == "symbol"]
        rules.append((lhs, len(rhs)))

    states = []
    for state in root.find("automaton"):
        number = int(state.get("number"))
        if number != len(states):
            fail("states are not numbered in order")
        actions = state.find("actions")
        moves = {}
        for move in actions.find("transitions"):
            moves[grammar.symbol_number(move.get("symbol"))] = int(move.get("state"))
        reductions = {}
        for red in actions.find("reductions"):
            if red.get("enabled") != "true":
                # A reduction Bison disabled lost a conflict: against a shift
                # that is a resolution, against another reduction a fault.
                if grammar.symbol_number(red.get("symbol")) not in moves:
                    fail("state %d has a reduce/reduce conflict" % number)
                continue
            rule = red.get("rule")
            rule = 0 if rule == "accept" else int(rule)
            reductions.setdefault(rule, []).append(red.get("symbol"))
        lookaheads = {}
        for item in state.find("itemset"):
            las = item.find("lookaheads")
            if las is not None:
                lookaheads[int(item.get("rule-number"))] = [
                    grammar.symbol_number(s.text) for s in las]
        states.append((moves, reductions, lookaheads))
    return rules, states


def build_rows(states, grammar):
    """Per state: default rule, {symbol: packed entry}, exception pairs."""
    defaults, rows, exceptions = [], [], []
    doubles = 0
    for number, (moves, reductions, lookaheads) in enumerate(states):
        row = dict(moves)
        rules = sorted(reductions)
        double = tuple(sorted((grammar.double_default, grammar.double_exception)))
        if len(rules) > 2 or (len(rules) == 2 and tuple(rules) != double):
            fail("state %d reduces by rules %s" % (number, rules))
        if len(rules) == 2:
            doubles += 1
            default, extra = grammar.double_default, grammar.double_exception
            exceptions.append((number, extra))
            entry = -(2 * len(exceptions) - 1)
            for symbol in lookaheads[extra]:
                if symbol in row:
                    fail("state %d shifts a lookahead of rule %d" % (number, extra))
                row[symbol] = entry
        else:
            default = rules[0] if rules else 0
        defaults.append(default)
        rows.append(row)
    if doubles != 1:
        fail("expected exactly one state with two reductions, found %d" % doubles)
    return defaults, rows, exceptions


def accessing_symbols(rows):
    check = [0] * len(rows)
    for row in rows:
        for symbol, target in row.items():
            if target > 0:
                if check[target] not in (0, symbol):
                    fail("state %d is entered on two symbols" % target)
                check[target] = symbol
    return check


def pack(rows):
    """Row displacement: every row gets its own base, and no two entries share
    a slot, so a slot's entry is valid for a row exactly when the target's
    accessing symbol is the symbol looked up."""
    order = sorted(range(len(rows)), key=lambda s: (-len(rows[s]), s))
    base = [0] * len(rows)
    table = {}
    used_bases = set()
    for state in order:
        row = rows[state]
        if not row:
            # An empty row needs no slots; an unused base keeps it distinct.
            candidate = 0
            while candidate in used_bases:
                candidate += 1
            base[state] = candidate
            used_bases.add(candidate)
            continue
        low = -min(row)
        candidate = low
        while candidate in used_bases or any(candidate + s in table for s in row):
            candidate += 1
        base[state] = candidate
        used_bases.add(candidate)
        for symbol, entry in row.items():
            table[candidate + symbol] = entry
    size = max(table) + 1
    packed = [table.get(i, 0) for i in range(size)]
    if size > 32767 or max(abs(b) for b in base) > 32767:
        fail("packed table does not fit 16-bit indices")
    return base, packed


def c_array(values, per_line=16):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


HEADER = """\
// Generated by frontend/parser/grammar/pack_tables.py from m_grammar.y; do not edit.
// Regenerate with the build target regen_tables.
"""


def write(outdir, grammar, rules, defaults, base, packed, check, exceptions):
    nstates, nrules = len(defaults), len(rules)
    flat_exceptions = [v for pair in exceptions for v in pair]
    # The numeric tables are constant expressions in the header, so that the
    # parser's unpacked tables can be computed from them while compiling.
    with open(outdir + "/m_tables.h", "w") as h:
        h.write(HEADER + """#pragma once

#include <cstdint>

// Packed LALR(1) tables of the M grammar; see pack_tables.py for the layout.
namespace m_tables {

inline constexpr int kStateCount = %d;
inline constexpr int kRuleCount = %d;
inline constexpr int kSymbolCount = %d;
inline constexpr int kFirstNonTerminal = %d;
inline constexpr int kPackedSize = %d;
inline constexpr int kExceptionCount = %d;

inline constexpr std::uint16_t default_action[kStateCount] = {
%s
};

inline constexpr std::int16_t base[kStateCount] = {
%s
};

inline constexpr std::int16_t packed[kPackedSize] = {
%s
};

inline constexpr std::uint16_t check[kStateCount] = {
%s
};

inline constexpr std::uint16_t exceptions[2 * kExceptionCount] = {
%s
};

inline constexpr std::uint16_t rule_lhs[kRuleCount] = {
%s
};

inline constexpr std::uint8_t rule_length[kRuleCount] = {
%s
};

extern const char* const symbol_names[kSymbolCount];

}  // namespace m_tables
""" % (nstates, nrules, len(grammar.symbols), len(grammar.terminals), len(packed), len(exceptions),
       c_array(defaults), c_array(base), c_array(packed), c_array(check),
       c_array(flat_exceptions), c_array([lhs for lhs, _ in rules]),
       c_array([n for _, n in rules])))
    with open(outdir + "/m_tables.cpp", "w") as c:
        c.write(HEADER + """
#include "frontend/parser/grammar/m_tables.h"

namespace m_tables {

const char* const symbol_names[kSymbolCount] = {
%s
};

}  // namespace m_tables
""" % c_array(['"%s"' % s for s in grammar.symbols], 6))
    write_grammar_header(outdir, grammar)


def write_grammar_header(outdir, grammar):
    nrules = len(grammar.rules)
    groups = grammar.groups
    names = [n for n, _ in groups]
    if names[0] != FIRST_GROUP or len(set(names)) != len(names):
        fail("the @group markers name groups %s" % names)
    bounds = "\n".join("inline constexpr int kFirst%sRule = %d;" % (name.capitalize(), first)
                       for name, first in groups)
    enum = "\n".join("  %s = %d," % (grammar.rule_name(r), r) for r in range(nrules))
    keeps = "\n".join("    %s,  // %d" % ("true" if r in grammar.keep else "false", r) for r in range(nrules))
    code = lambda name: grammar.terminals.index(name) - len(BUILT_IN_TERMINALS)
    lexer_terminals = grammar.terminals[len(BUILT_IN_TERMINALS):len(grammar.terminals) - len(grammar.parser_only)]
    if grammar.terminals[-len(grammar.parser_only):] != grammar.parser_only:
        fail("the @parser-only terminals must come last")
    parser_only = "\n".join("inline constexpr int k%s = %d;" % (t, code(t)) for t in grammar.parser_only)
    checks = "\n".join('static_assert(M_%s == %d, "tokens.h and m_grammar.y differ at %s");' % (
        grammar.token_names.get(t, t), code(t), t) for t in lexer_terminals)
    with open(outdir + "/m_grammar.h", "w") as h:
        h.write(HEADER + """#pragma once

#include "frontend/lexer/tokens.h"

// The grammar's rules by name (left side, then the symbols of the right
// side), its groups of actions, the rules that keep their first value and
// the terminals that no lexer token gives, all from m_grammar.y.
namespace m_grammar {

enum Rule : int {
%s
};

inline constexpr int kRuleCount = %d;

// The groups of grammar actions: a group's rules run from its first rule up
// to the first rule of the next group.
%s

// Whether the action of each rule yields its first right-hand-side value
// unchanged and does nothing else (the rules marked @keep).
inline constexpr bool kKeepsFirstValue[kRuleCount] = {
%s
};
constexpr bool keeps_first_value(int rule) { return rule >= 0 && rule < kRuleCount && kKeepsFirstValue[rule]; }

// The token codes of the terminals that no lexer token gives: the goal
// tokens put in front of the input, OLDFUN for a deep `function`.
%s

}  // namespace m_grammar

// Every token code of tokens.h is the terminal in its place in the grammar.
%s
static_assert(kMTokenCount == %d, "tokens.h has token codes that m_grammar.y does not");
""" % (enum, nrules, bounds, keeps, parser_only, checks, len(lexer_terminals)))


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: pack_tables.py REPORT.xml GRAMMAR.y OUTDIR")
    grammar = Grammar(sys.argv[2])
    rules, states = read_report(sys.argv[1], grammar)
    if len(rules) != len(grammar.rules):
        fail("Bison reports %d rules, the grammar file has %d" % (len(rules), len(grammar.rules)))
    for number, (lhs, length) in enumerate(rules):
        if lhs != grammar.symbol_number(grammar.rules[number][0]) or length != len(grammar.rules[number][1]):
            fail("rule %d of the grammar file is not Bison's rule %d" % (number, number))
    defaults, rows, exceptions = build_rows(states, grammar)
    check = accessing_symbols(rows)
    base, packed = pack(rows)
    write(sys.argv[3], grammar, rules, defaults, base, packed, check, exceptions)


if __name__ == "__main__":
    main()
