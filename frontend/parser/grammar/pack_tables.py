#!/usr/bin/env python3
"""Packs the LALR(1) automaton that Bison computed for m_grammar.y into the
tables the parser's driver runs on (m_tables.h: the tables as constant
expressions; m_tables.cpp: the symbol names).

Usage: pack_tables.py REPORT.xml OUTDIR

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
is FiltID -> ID (rule 66) and Id_or_end -> ID (rule 102) is the exception on
the lookaheads Bison computed for it.  Any other state with two reductions,
or any reduce/reduce conflict, is an error of the grammar.
"""

import sys
import xml.etree.ElementTree as ET

TERMINALS = (
    "YYEOI error FILE_LINE_COLUMN EOI SOI EMPTYTOKEN ADD SUB MUL DOTMUL DIV "
    "DOTDIV SLASH DOTSLASH HAT DOTHAT SQ DOTSQ LT LTEQ GT GTEQ EQEQ NOTEQ CNOTEQ "
    "AND ANDAND OR OROR NOT LSB RSB LRB RRB LCB RCB EQ DOT COMMA SEMI COLON AT "
    "BANG ID NUMBER STRING QUEST START_RESERVED BREAK CASE CATCH ELSE ELSEIF END "
    "FOR PARFOR FUNCTION_TOKEN GLOBAL IF OTHERWISE PERSISTENT RETURN SWITCH TRY "
    "WHILE SPMD CONTINUE CLASSDEF PROPERTIES METHODS EVENTS MAX_RESERVED EEND "
    "NESTED EOL COMMENT DOTDOTDOT BLOCK_COMMENT CODEPAD_COMMENT VKOK_COMMENT "
    "DUAL_PARAMETER BAD_NUMBER BAD_STRING INCOMPLETE_COMMENT BAD_CHAR "
    "BAD_DOTDOTDOT INTERNAL_ERROR PAREN_DEPTH MTOK_WHITE EOLERR SEMERR NEGERR "
    "DEEP_NEST DEEP_STMT DEEP_COM ENUMERATION STMTDO EXPDO ARRDO OLDFUN "
    "INVISIBLECOMMA"
).split()

NONTERMINALS = (
    "YYGOAL File GenStmtError Space Function OpenFunctionList OldFunctionList "
    "ClosedFunctionList OpenFunction OldFunction ClosedFunction Nests Empt "
    "FormalOutputs FormalInputs NonEmptyFormalInputs InList IdList LtExpr "
    "ClassExpr ClassHead ClassDef OptAvPairs AvPairs ClassSections FiltID Qlist "
    "qual_name PropSection PropList EnumSection EnumList Arrow MethodSection "
    "MethList EventSection EventList Seps Sep Id_or_end Stmt NonEmptyStmt "
    "NonCommandStmt SpmdBlock UnseparatedStmt Stmts IfStmt ElseifSelections "
    "ElseifStmts ElseStmts SwitchStmt CaseSelections CaseSelection "
    "OtherwiseStmts ForStmt WhileStmt FunctionName Ids GlobalStmt CommandStmt "
    "SepEOI TryStmt OptionalCatch DualParameters Expr Variable ExprList0 "
    "ExprList ExprList1 ExprList2 Matrix CellArray ArrayData ArrayBody Row "
    "RowSeps RowSep"
).split()

SYMBOLS = TERMINALS + NONTERMINALS
# Bison's names for the symbols it makes itself.
BISON_ALIASES = {"$end": "YYEOI", "$undefined": "FILE_LINE_COLUMN",
                 "YYUNDEF": "FILE_LINE_COLUMN", "$accept": "YYGOAL"}
# The one state allowed two reductions: (default rule, exceptional rule).
DOUBLE_REDUCTION = (66, 102)


def fail(message):
    sys.exit("pack_tables.py: " + message)


def symbol_number(name):
    name = BISON_ALIASES.get(name, name)
    try:
        return SYMBOLS.index(name)
    except ValueError:
        fail("symbol %r is not in the parser's numbering" % name)


def read_report(path):
    root = ET.parse(path).getroot()
    grammar = root.find("grammar")
    rules = []
    for rule in grammar.find("rules"):
        number = int(rule.get("number"))
        if number != len(rules):
            fail("rules are not numbered in order")
        lhs = symbol_number(rule.find("lhs").text)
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
            moves[symbol_number(move.get("symbol"))] = int(move.get("state"))
        reductions = {}
        for red in actions.find("reductions"):
            if red.get("enabled") != "true":
                # A reduction Bison disabled lost a conflict: against a shift
                # that is a resolution, against another reduction a fault.
                if symbol_number(red.get("symbol")) not in moves:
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
                    symbol_number(s.text) for s in las]
        states.append((moves, reductions, lookaheads))
    return rules, states


def build_rows(states):
    """Per state: default rule, {symbol: packed entry}, exception pairs."""
    defaults, rows, exceptions = [], [], []
    doubles = 0
    for number, (moves, reductions, lookaheads) in enumerate(states):
        row = dict(moves)
        rules = sorted(reductions)
        if len(rules) > 2 or (len(rules) == 2 and tuple(rules) != DOUBLE_REDUCTION):
            fail("state %d reduces by rules %s" % (number, rules))
        if len(rules) == 2:
            doubles += 1
            default, extra = DOUBLE_REDUCTION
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


def write(outdir, rules, defaults, base, packed, check, exceptions):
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
""" % (nstates, nrules, len(SYMBOLS), len(TERMINALS), len(packed), len(exceptions),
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
""" % c_array(['"%s"' % s for s in SYMBOLS], 6))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pack_tables.py REPORT.xml OUTDIR")
    rules, states = read_report(sys.argv[1])
    if len(rules) != 238:
        fail("expected 238 rules, found %d" % len(rules))
    defaults, rows, exceptions = build_rows(states)
    check = accessing_symbols(rows)
    base, packed = pack(rows)
    write(sys.argv[2], rules, defaults, base, packed, check, exceptions)


if __name__ == "__main__":
    main()
