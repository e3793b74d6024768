#!/usr/bin/env python3
"""Compiles a rule file into the tables of one rule program.

  compile_rules.py RULES REGISTRY OUT_CPP [--docs DOCS_IN DOCS_OUT] [--callbacks HEADER]

RULES is a rule file (docs/folding.md describes the language), REGISTRY the
host IR library's table of numbered entries (host/ir/ir_registry.def), whose
builtin and value names the rules may use as constants. OUT_CPP receives the
tables in the engine's layout (host/rewrite/xf_program.h). With --docs, the
list of rule names that have no rule, with their reasons, replaces the
program's marked section of DOCS_IN, written to DOCS_OUT. HEADER declares
the callbacks the rules call (folding/callbacks/fold_callbacks.h by default).
"""

import argparse
import math
import os
import re
import sys

from rule_language import ClassExpr, RuleError, read_program

XF_END = 0xFFFFFFFF
KIND = {
    "match_any": 1, "match_class": 2, "match_variable": 3, "match_abstraction": 4,
    "match_application": 5, "match_sequence": 6,
    "build_bound": 16, "build_splice": 17, "build_constant": 18, "build_application": 19,
    "build_abstraction": 20, "build_call": 21, "build_let": 22, "build_map": 23, "build_keep": 24,
}
CALLBACK_FLAGS = {"takes": 1, "list": 2, "declines": 4}

# The value cells of the types whose constants the labeller tells apart by
# value, most refined first; the last cell of each takes the rest.
CELLS = {
    "double": ["int32", "nan", "other"],
    "complex": ["real", "other"],
    "mxArray": ["double int32", "double nan", "double other", "complex", "boolean", "string", "other"],
}
TYPES = ("int", "double", "complex", "boolean", "string", "ustring", "catalyst", "builtin", "type",
         "M-procedure", "M-function", "M-ans-function", "mxArray", "double-vector", "complex-vector",
         "function")


def read_registry(path):
    """The names of the registry's builtin and value constants."""
    names = {}
    row = re.compile(r'^MPS_(BUILTIN|VALUE|TYPE)\((\w+),\s*\d+,\s*\w+,\s*"([^"]*)"')
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = row.match(line.strip())
            if m and m.group(1) != "TYPE":
                names[m.group(3)] = m.group(1).lower()
    return names


# ---- Constants of the rule notation ---------------------------------------------

NUMBER = re.compile(r"^-?(\d+(\.\d*)?([eE][-+]?\d+)?|\.\d+([eE][-+]?\d+)?|NaN|Inf)$")
# An array of any other shape or class, written matrix(M, N, CLASS) and its
# M times N elements (a double or logical scalar is written by its value).
MATRIX = re.compile(r"^matrix\((\d+), (\d+), (\w+)\) ?(.*)$")
MATRIX_CLASSES = ("double", "single", "logical", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64",
                  "uint64")


def is_matrix_notation(body):
    m = MATRIX.match(body)
    if not m or m.group(3) not in MATRIX_CLASSES:
        return False
    rows, columns, elements = int(m.group(1)), int(m.group(2)), m.group(4).split()
    by_value = rows == columns == 1 and m.group(3) in ("double", "logical")
    return len(elements) == rows * columns and not by_value


def number_value(text):
    if text in ("NaN", "-NaN"):
        return math.nan
    if text in ("Inf", "-Inf"):
        return math.copysign(math.inf, -1.0 if text[0] == "-" else 1.0)
    return float(text)


def int32_valued(x):
    return math.isfinite(x) and x == math.trunc(x) and -2147483648.0 <= x <= 2147483647.0


def double_cell(x):
    if math.isnan(x):
        return "nan"
    return "int32" if int32_valued(x) else "other"


class Constants:
    """What the compiler knows of the constants a program names."""

    def __init__(self, registry, symbols, where):
        self.registry = registry
        self.symbols = set(symbols)
        self.where = where

    def info(self, text):
        """(type, cell) of a constant text; raises for a text that names nothing."""
        for prefix, kind in (("[M-function ", "M-function"), ("[M-ans-function ", "M-ans-function"),
                             ("[M-procedure ", "M-procedure")):
            if text.startswith(prefix) and text.endswith("]"):
                return kind, ""
        if text.startswith("[type ") and text.endswith("]"):
            return "type", ""
        if text.startswith("[mxArray ") and text.endswith("]"):
            words = text[len("[mxArray "):-1].split(None, 1)
            if len(words) == 2 and words[0] in ("double", "int") and NUMBER.match(words[1]):
                return "mxArray", "double " + double_cell(number_value(words[1]))
            if len(words) == 2 and words[0] == "boolean" and words[1] in ("true", "false"):
                return "mxArray", "boolean"
            if len(words) == 2 and words[0] == "string" and words[1].startswith("'"):
                return "mxArray", "string"
            if is_matrix_notation(text[len("[mxArray "):-1]):
                return "mxArray", "other"
            raise RuleError(self.where, "no array constant is written %s" % text)
        if text.startswith('"') and text.endswith('"') and len(text) >= 2:
            return "string", ""
        if NUMBER.match(text):
            if re.match(r"^-?\d+$", text):
                if not -2147483648 <= int(text) <= 2147483647:
                    raise RuleError(self.where, "%s does not fit an int constant" % text)
                return "int", ""
            return "double", double_cell(number_value(text))
        if text in ("true", "false"):
            return "boolean", ""
        if text in self.registry:
            return ("string", "") if text == "empty-text" else ("builtin", "")
        if text in self.symbols:
            return "catalyst", ""
        raise RuleError(self.where, "%s is no constant: neither a registry name, a symbol nor a value" % text)


def cells_of(kind):
    return CELLS.get(kind, [""])


def cell_holds(cell, refinement):
    """Whether a constant of value cell `cell` is in the class refined by `refinement`."""
    if not refinement:
        return True
    return set(refinement.split()) <= set(cell.split())


# ---- The pattern IDs ------------------------------------------------------------

class PatternIds:
    """Atomic IDs (labels), composite IDs (constant classes), "T" and "Max"."""

    def __init__(self, program, constants):
        self.constants = constants
        self.named = []            # constant texts with an atom of their own
        self.types = []            # types with a type row
        exprs = []
        for rule in program.rules:
            walk_classes(rule.pattern, exprs, self.named)
        for e in exprs:
            collect_types(e, self.types)
            for c in e.constants():
                if c not in self.named:
                    self.named.append(c)
        for t in self.types:
            if t not in TYPES:
                raise RuleError(program.name, "C[%s] names no type" % t)
        self.strings = ["Bottom"]
        self.atom_of_constant = {}
        self.atom_info = {}        # atom -> (type, cell) for constant atoms
        for text in self.named:
            self.atom_of_constant[text] = self.add("C[=%s]" % text)
            self.atom_info[self.atom_of_constant[text]] = constants.info(text)
        self.type_atoms = {}
        for t in self.types:
            ids = []
            for cell in cells_of(t):
                ids.append(self.add("C[%s]" % " ".join(w for w in (t, cell) if w)))
                self.atom_info[ids[-1]] = (t, cell)
            self.type_atoms[t] = ids
        self.variable_atom = self.add("V")
        self.abstraction_atom = self.add("F")
        self.application_atom = self.add("A")
        self.default_atom = self.add("C")
        self.atom_count = len(self.strings) - 1
        self.constant_universe = set(self.atom_info) | {self.default_atom}
        self.composite_of = {}
        self.sets = {}
        for e in exprs:
            if e.op != "is" and e.text() not in self.composite_of:
                self.composite_of[e.text()] = None
        for text in list(self.composite_of):
            pid = self.add(text)
            self.composite_of[text] = pid
        for e in exprs:
            if e.op != "is":
                self.sets[self.composite_of[e.text()]] = self.members(e)
        self.first_composite = self.atom_count + 1
        self.t_id = self.add("T")
        self.sets[self.t_id] = set(range(1, self.atom_count + 1))
        self.max_id = self.add("Max")

    def add(self, text):
        self.strings.append(text)
        return len(self.strings) - 1

    def members(self, e):
        if e.op == "is":
            return {self.atom_of_constant[e.args[0]]}
        if e.op == "type":
            kind, refinement = e.args
            out = {a for a in self.type_atoms[kind] if cell_holds(self.atom_info[a][1], refinement)}
            for text in self.named:
                t, cell = self.atom_info[self.atom_of_constant[text]]
                if t == kind and cell_holds(cell, refinement):
                    out.add(self.atom_of_constant[text])
            if not out:
                raise RuleError(self.constants.where, "%s holds no constant" % e.text())
            return out
        if e.op == "not":
            return self.constant_universe - self.members(e.args[0])
        a, b = self.members(e.args[0]), self.members(e.args[1])
        return a & b if e.op == "and" else a | b

    def class_id(self, e):
        if e.op == "is":
            return self.atom_of_constant[e.args[0]]
        return self.composite_of[e.text()]

    def class_atoms(self, e):
        return self.members(e)


def walk_classes(p, exprs, named):
    if p is None:
        return
    if p.kind == "class":
        exprs.append(p.expr)
    elif p.kind == "application":
        for h in p.heads:
            if isinstance(h, str):
                if h not in named:
                    named.append(h)
            else:
                walk_classes(h, exprs, named)
        for o in p.operands:
            walk_classes(o, exprs, named)
    elif p.kind == "lambda":
        walk_classes(p.body, exprs, named)
    elif p.kind == "sequence":
        walk_classes(p.element, exprs, named)


def collect_types(e, out):
    if e.op == "type":
        if e.args[0] not in out:
            out.append(e.args[0])
    elif e.op != "is":
        for a in e.args:
            collect_types(a, out)


# ---- Layout of the nodes -----------------------------------------------------------

class Layout:
    """The node array and child lists, equal nodes and lists shared."""

    def __init__(self):
        self.nodes = []
        self.node_index = {}
        self.child_lists = []
        self.list_index = {}

    def node(self, kind, ident=0, children=(), extra=XF_END):
        first = XF_END
        if children:
            key = tuple(children)
            if key not in self.list_index:
                self.list_index[key] = len(self.child_lists)
                self.child_lists.extend(list(children) + [XF_END])
            first = self.list_index[key]
        key = (KIND[kind], ident, first, extra)
        if key not in self.node_index:
            self.node_index[key] = len(self.nodes)
            self.nodes.append(key)
        return self.node_index[key]


class RuleCompiler:
    """One rule (one head of it) into nodes."""

    def __init__(self, program, ids, layout, constant_table, rule, where):
        self.program = program
        self.ids = ids
        self.layout = layout
        self.constant_table = constant_table
        self.rule = rule
        self.where = where
        self.slots = []            # (name, kind 0 term / 1 run, scope: None or the run's name)
        self.slot_of = {}
        self.sequence_node = {}    # run name -> its pattern node
        self.element_names = {}    # run name -> names bound inside its elements
        self.callbacks_used = []
        self.uses = []             # (slot, consuming, node placeholder index)
        self.may_decline = False

    def error(self, message):
        return RuleError(self.where, "rule %s: %s" % (self.rule.name, message))

    def new_slot(self, name, kind, scope):
        if name in self.slot_of:
            raise self.error("?%s is bound twice" % name)
        self.slot_of[name] = len(self.slots)
        self.slots.append((name, kind, scope))
        return self.slot_of[name]

    # Left side.
    def pattern(self, p, scope, head):
        slot = XF_END if p.slot is None else self.new_slot(p.slot, 0, scope)
        if scope is not None and p.slot is not None:
            self.element_names[scope].append(p.slot)
        if p.kind == "any":
            return self.layout.node("match_any", 0, (), slot)
        if p.kind == "variable":
            return self.layout.node("match_variable", 0, (), slot)
        if p.kind == "class":
            return self.layout.node("match_class", self.ids.class_id(p.expr), (), slot)
        if p.kind == "lambda":
            body = [] if p.body is None else [self.pattern(p.body, scope, None)]
            arity = XF_END if p.arity is None else p.arity
            return self.layout.node("match_abstraction", arity, body, slot)
        if p.kind == "application":
            h = head if head is not None else p.heads[0]
            if head is None and len(p.heads) != 1:
                raise self.error("only the outermost application may name several heads")
            if isinstance(h, str):
                head_node = self.layout.node("match_class", self.ids.atom_of_constant[h], (), XF_END)
            else:
                head_node = self.pattern(h, scope, None)
            operands = []
            for o in p.operands:
                if o.kind == "sequence":
                    if o.slot is None:
                        raise self.error("a run of operands needs a ?name")
                    run = self.new_slot(o.slot, 1, scope)
                    self.element_names[o.slot] = []
                    element = [] if o.element is None else [self.pattern(o.element, o.slot, None)]
                    ident = o.group | (0x100 if o.at_least_one else 0)
                    n = self.layout.node("match_sequence", ident, element, run)
                    self.sequence_node[o.slot] = n
                    operands.append(n)
                else:
                    operands.append(self.pattern(o, scope, None))
            return self.layout.node("match_application", 0, [head_node] + operands, slot)
        raise self.error("a run of operands stands only among the operands of an application")

    # Right side: first the uses, then the nodes.
    def constant(self, text):
        self.ids.constants.info(text)
        if text not in self.constant_table:
            self.constant_table.append(text)
        return self.constant_table.index(text)

    def callback(self, name):
        if name not in self.program.callbacks:
            raise self.error("%s is no declared callback" % name)
        if name not in self.callbacks_used:
            self.callbacks_used.append(name)
        if "declines" in self.program.callbacks[name]:
            self.may_decline = True
        return self.program.callback_order.index(name)

    def check_scope(self, name, scopes):
        if name not in self.slot_of:
            raise self.error("?%s is not bound" % name)
        _, kind, scope = self.slots[self.slot_of[name]]
        if scope is not None and scope not in scopes:
            raise self.error("?%s is bound inside the operands of ?%s: use it in a map over them" % (name, scope))
        return kind

    def template(self, t, scopes, operand, borrowing):
        """Nodes of a template; `operand`: among the operands of an application or call."""
        if t.kind == "bound":
            kind = self.check_scope(t.name, scopes)
            if kind == 1 and not operand:
                raise self.error("?%s is a run of operands: splice it among operands" % t.name)
            use = len(self.uses)
            self.uses.append([self.slot_of[t.name], not borrowing, scopes[-1] if scopes else None])
            return ("use", use, "build_splice" if kind == 1 else "build_bound", self.slot_of[t.name])
        if t.kind == "keep":
            return self.layout.node("build_keep", 0, (), 0)
        if t.kind == "constant":
            return self.layout.node("build_constant", self.constant(t.text), (), 0)
        if t.kind == "lambda":
            return ("node", "build_abstraction", 0, [self.template(t.body, scopes, False, False)], 0)
        if t.kind == "application":
            head = self.template(t.head, scopes, False, False)
            ops = [self.template(o, scopes, True, False) for o in t.operands]
            return ("node", "build_application", 0, [head] + ops, 0)
        if t.kind == "call":
            index = self.callback(t.callback)
            flags = self.program.callbacks[t.callback]
            if "list" in flags:
                raise self.error("%s gives a list: bind its items with let" % t.callback)
            takes = "takes" in flags
            args = [self.template(a, scopes, True, not takes) for a in t.args]
            return ("node", "build_call", index, args, 0)
        if t.kind == "let":
            index = self.callback(t.call.callback)
            flags = self.program.callbacks[t.call.callback]
            takes = "takes" in flags
            if "list" not in flags and len(t.names) != 1:
                raise self.error("%s gives one term: let binds one ?name" % t.call.callback)
            args = [self.template(a, scopes, True, not takes) for a in t.call.args]
            first = len(self.slots)
            for name in t.names:
                self.new_slot(name, 0, scopes[-1] if scopes else None)
            body = self.template(t.body, scopes, False, False)
            return ("node", "build_let", index, args + [body], first | (len(t.names) << 16))
        if t.kind == "map":
            if not operand:
                raise self.error("a map stands among the operands of an application or call")
            if self.check_scope(t.source, scopes) != 1:
                raise self.error("?%s is no run of operands" % t.source)
            element = XF_END & 0xFFFF
            if t.element is not None:
                element = self.new_slot(t.element, 0, t.source)
            body = self.template(t.body, scopes + [t.source], False, borrowing)
            ident = self.slot_of[t.source] | (element << 16)
            pattern = self.sequence_node.get(t.source, XF_END)
            return ("node", "build_map", ident, [body], pattern)
        raise self.error("unexpected template")

    def lay_out(self, tree):
        """Turns the nested description into nodes, now that moves are known."""
        if isinstance(tree, int):
            return tree
        if tree[0] == "use":
            _, use, kind, slot = tree
            return self.layout.node(kind, slot, (), 1 if self.uses[use][1] == "move" else 0)
        _, kind, ident, children, extra = tree
        return self.layout.node(kind, ident, [self.lay_out(c) for c in children], extra)

    def decide_moves(self):
        """The last use of a slot moves its term, when no use follows and the
        rule cannot decline (a declining rule must leave the matched term whole)."""
        last = {}
        for i, (slot, consuming, scope) in enumerate(self.uses):
            last[slot] = i
        for slot, i in last.items():
            _, consuming, scope = self.uses[i]
            slot_scope = self.slots[slot][2]
            in_loop = scope is not None and scope != slot_scope
            if consuming and not self.may_decline and not in_loop:
                self.uses[i][1] = "move"

    def compile(self, head):
        lhs = self.pattern(self.rule.pattern, None, head)
        tree = self.template(self.rule.template, [], False, False)
        self.decide_moves()
        rhs = self.lay_out(tree)
        return lhs, rhs


# ---- The whole program -------------------------------------------------------------

def abbreviation(names):
    text = "".join(n[:6] for n in names)
    return text[:26]


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class ProgramCompiler:
    def __init__(self, program, registry, path):
        self.program = program
        self.path = path
        for symbol in program.symbols:
            if symbol in registry:
                raise RuleError(path, "symbol %s is a name of the IR registry" % symbol)
        constants = Constants(registry, program.symbols, path)
        self.ids = PatternIds(program, constants)
        self.layout = Layout()
        self.constant_table = []
        for text in self.ids.named:
            constants.info(text)
            if text not in self.constant_table:
                self.constant_table.append(text)
        self.finals = []           # (rule, lhs, rhs, compiler, dispatch key, root pattern id)
        self.check_names()
        for rule in program.rules:
            heads = rule.pattern.heads if rule.pattern.kind == "application" else [None]
            for head in heads:
                rc = RuleCompiler(program, self.ids, self.layout, self.constant_table, rule, rule.where)
                lhs, rhs = rc.compile(head)
                self.finals.append((rule, lhs, rhs, rc) + self.dispatch_of(rule, head))

    def check_names(self):
        p = self.program
        seen = set()
        for n in p.names:
            if n in seen:
                raise RuleError(self.path, "rule name %s is listed twice" % n)
            seen.add(n)
        ruled = {r.name for r in p.rules}
        for n in sorted(ruled - seen):
            raise RuleError(self.path, "rule %s is not in the names block" % n)
        for n in sorted(set(p.unruled) - seen):
            raise RuleError(self.path, "unruled %s is not in the names block" % n)
        for n in sorted(set(p.unruled) & ruled):
            raise RuleError(self.path, "%s has a rule and is listed as unruled" % n)
        missing = [n for n in p.names if n not in ruled and n not in p.unruled]
        if missing:
            raise RuleError(self.path, "no rule and no reason for: %s" % " ".join(missing))

    def dispatch_of(self, rule, head):
        p = rule.pattern
        if p.slot is not None:
            raise RuleError(rule.where, "rule %s binds its whole left side" % rule.name)
        if p.kind == "application":
            if isinstance(head, str):
                atom = self.ids.atom_of_constant[head]
                return ([("app", atom)], atom)
            if head.kind == "class":
                return ([("app", a) for a in sorted(self.ids.class_atoms(head.expr))], self.ids.class_id(head.expr))
            atom = self.ids.variable_atom if head.kind == "variable" else self.ids.abstraction_atom
            return ([("app", atom)], atom)
        if p.kind == "class":
            return ([("leaf", a) for a in sorted(self.ids.class_atoms(p.expr))], self.ids.class_id(p.expr))
        if p.kind == "variable":
            return ([("leaf", self.ids.variable_atom)], self.ids.variable_atom)
        if p.kind == "lambda":
            return ([("leaf", self.ids.abstraction_atom)], self.ids.abstraction_atom)
        raise RuleError(rule.where, "rule %s matches every term: its left side needs a head" % rule.name)

    def tables(self):
        ids = self.ids
        states = {}
        order = []
        for final, entry in enumerate(self.finals, 1):
            for key in entry[4]:
                if key not in states:
                    states[key] = len(order) + 1
                    order.append((key, []))
                order[states[key] - 1][1].append((entry[5], final))
        return states, order

    def write_cpp(self, out_path, rules_name, callbacks_header):
        p = self.program
        ids = self.ids
        states, order = self.tables()
        lines = []
        w = lines.append
        w("// Generated by folding/rules/compile_rules.py from %s: do not edit." % rules_name)
        w("// Rules: %d; final rules: %d; rule names: %d, %d of them without a rule." %
          (len(p.rules), len(self.finals), len(p.names), len(p.unruled)))
        w("#include <cstdint>")
        w("")
        w("#include <rewrite/xf_program.h>")
        if p.callbacks:
            w("")
            w('#include "%s"' % callbacks_header)
        w("")
        w("namespace {")
        w("")

        def strings(name, items, terminate):
            w("constexpr const char* %s[] = {" % name)
            for s in items:
                w("    %s," % c_string(s))
            if terminate:
                w("    nullptr,")
            w("};")

        strings("types", ids.types, True)
        strings("symbols", p.symbols, True)
        strings("constants", self.constant_table, False)
        w("constexpr xf_constant_pattern constant_patterns[] = {")
        for text in ids.named:
            w("    {%d, %s}," % (ids.atom_of_constant[text], c_string(text)))
        w("};")
        for t in ids.types:
            w("constexpr std::uint32_t row_%d[] = {%s};" % (ids.types.index(t), ", ".join(map(str, ids.type_atoms[t]))))
        w("constexpr xf_type_row type_rows[] = {")
        for t in ids.types:
            i = ids.types.index(t)
            w("    {%s, %d, row_%d}," % (c_string(t), len(ids.type_atoms[t]), i))
        w("};")
        strings("pattern_strings", ids.strings, False)
        for pid, members in sorted(ids.sets.items()):
            w("constexpr std::uint32_t descendants_%d[] = {%s};" % (pid, ", ".join(map(str, sorted(members) + [0]))))
        w("constexpr std::uint32_t no_descendants[] = {0};")
        w("constexpr const std::uint32_t* descendants[] = {")
        for pid in range(len(ids.strings)):
            if pid == 0 or pid == ids.max_id:
                w("    nullptr,")
            elif pid in ids.sets:
                w("    descendants_%d," % pid)
            else:
                w("    no_descendants,")
        w("};")
        columns = ids.atom_count + 1
        step = [0] * columns
        for (kind, atom), s in states.items():
            if kind == "app":
                step[atom] = s
        w("constexpr std::uint16_t step_table[] = {%s};" % ", ".join(map(str, step)))
        w("constexpr xf_leaf_pair leaf_pairs[] = {")
        for atom in range(1, columns):
            w("    {%d, %d}," % (atom, states.get(("leaf", atom), 0)))
        w("    {xf_end, xf_end},")
        w("};")
        w("constexpr xf_template_node nodes[] = {")
        for k, ident, first, extra in self.layout.nodes:
            w("    {%d, %s, %s, %s}," % (k, hexish(ident), hexish(first), hexish(extra)))
        w("};")
        w("constexpr std::uint32_t child_lists[] = {")
        cl = [hexish(x) for x in self.layout.child_lists]
        for i in range(0, len(cl), 12):
            w("    " + ", ".join(cl[i:i + 12]) + ",")
        w("};")
        callbacks = p.callback_order
        if callbacks:
            w("constexpr xf_callback_reference callbacks[] = {")
            for name in callbacks:
                flags = sum(CALLBACK_FLAGS[f] for f in p.callbacks[name])
                if "list" in p.callbacks[name]:
                    w("    {%d, %s, nullptr, &%s}," % (flags, c_string(name), name))
                else:
                    w("    {%d, %s, &%s, nullptr}," % (flags, c_string(name), name))
            w("};")
        records = []
        record_of = {}
        for final, (rule, lhs, rhs, rc, _, _) in enumerate(self.finals, 1):
            key = (rule.name, lhs, rhs, tuple(rc.callbacks_used), tuple(rc.slots), rule.bits)
            if key not in record_of:
                record_of[key] = len(records)
                records.append((rule, lhs, rhs, rc))
        for i, (rule, lhs, rhs, rc) in enumerate(records):
            if rc.callbacks_used:
                w("constexpr std::uint32_t rule_%d_callbacks[] = {%s};" %
                  (i, ", ".join(str(callbacks.index(c)) for c in rc.callbacks_used)))
            if rc.slots:
                w("constexpr std::uint32_t rule_%d_slot_kinds[] = {%s};" % (i, ", ".join(str(s[1]) for s in rc.slots)))
                w("constexpr const char* rule_%d_slot_names[] = {%s};" %
                  (i, ", ".join(c_string(s[0]) for s in rc.slots)))
        w("constexpr xf_rule_record rules[] = {")
        for i, (rule, lhs, rhs, rc) in enumerate(records):
            cb = "{rule_%d_callbacks, %d}" % (i, len(rc.callbacks_used)) if rc.callbacks_used else "{nullptr, 0}"
            kinds = "{rule_%d_slot_kinds, %d}" % (i, len(rc.slots)) if rc.slots else "{nullptr, 0}"
            names = "{rule_%d_slot_names, %d}" % (i, len(rc.slots)) if rc.slots else "{nullptr, 0}"
            w("    {%s, &nodes[%d], &nodes[%d], {{nullptr, 0}, %s, %s, %s, {nullptr, 0}}, %d, 0x%x}," %
              (c_string(rule.name), lhs, rhs, cb, kinds, names, len(rc.slots), rule.bits))
        w("};")
        w("constexpr const xf_rule_record* final_rules[] = {")
        w("    nullptr,")
        for rule, lhs, rhs, rc, _, _ in self.finals:
            key = (rule.name, lhs, rhs, tuple(rc.callbacks_used), tuple(rc.slots), rule.bits)
            w("    &rules[%d]," % record_of[key])
        w("};")
        w("constexpr std::uint32_t column_map[] = {%s};" % ", ".join(str(k[1]) for k, _ in order))
        w("constexpr std::uint32_t rule_name_index[] = {%s};" %
          ", ".join(str(p.names.index(e[0].name)) for e in self.finals))
        strings("rule_names", p.names, False)
        names = ["null"] + [abbreviation(unique(self.finals[f - 1][0].name for _, f in arcs)) for _, arcs in order]
        strings("display_names", names + ["start"], False)
        for s, (_, arcs) in enumerate(order, 1):
            w("constexpr xf_arc arcs_%d[] = {%s, {0, 0}};" % (s, ", ".join("{%d, %d}" % a for a in arcs)))
        w("constexpr const xf_arc* arc_lists[] = {")
        w("    nullptr,")
        for s in range(1, len(order) + 1):
            w("    arcs_%d," % s)
        w("    nullptr,")
        w("};")
        if p.classes:
            strings("class_names", [c[0] for c in p.classes], True)
            w("constexpr std::uint32_t class_masks[] = {%s};" % ", ".join("0x%x" % c[1] for c in p.classes))
            w("constexpr std::uint64_t help_codes[] = {%s};" % ", ".join("0x%x" % c[2] for c in p.classes))
        w("")
        w("}  // namespace")
        w("")
        arc_count = sum(len(a) for _, a in order)
        extra = sum(1 for c in self.constant_table if self.ids.constants.info(c)[0] == "catalyst")
        cls = "class_names, class_masks, help_codes" if p.classes else "nullptr, nullptr, nullptr"
        w("extern const xf_program mps_%s_program = {" % p.name)
        w("    %s," % c_string(p.name))
        w("    %d, types," % len(ids.types))
        w("    %d, symbols," % len(p.symbols))
        w("    %d, constants, %d," % (len(self.constant_table), extra))
        w("    %d, constant_patterns," % len(ids.named))
        w("    %d, type_rows," % len(ids.types))
        w("    %d," % ids.default_atom)
        w("    %d, pattern_strings, descendants," % len(ids.strings))
        w("    {%d, 0, %d}," % (ids.first_composite, ids.t_id))
        w("    step_table,")
        w("    leaf_pairs,")
        w("    final_rules,")
        w("    column_map,")
        w("    rule_name_index,")
        w("    %d, rule_names," % len(p.names))
        w("    display_names,")
        w("    arc_lists,")
        w("    %d, %s," % (len(p.classes), cls))
        w("    {%d, %d, %d, %d, 0, %d, %d}," % (len(order), len(self.finals), len(order), arc_count,
                                              ids.first_composite, columns))
        w("    %d, nodes, child_lists," % len(self.layout.nodes))
        w("    %d, %s," % (len(callbacks), "callbacks" if callbacks else "nullptr"))
        w("};")
        text = "\n".join(lines) + "\n"
        with open(out_path, "w", encoding="utf-8") as f:
            f.write(text)

    def unruled_section(self):
        p = self.program
        by_reason = {}
        for name in p.names:
            if name in p.unruled:
                by_reason.setdefault(p.unruled[name], []).append(name)
        lines = []
        for reason, names in by_reason.items():
            lines.append("- %s: %s." % (reason[0].upper() + reason[1:], ", ".join("`%s`" % n for n in names)))
        ruled = len(p.names) - len(p.unruled)
        lines.append("")
        lines.append("Of the %d rule names of `%s`, %d have a rule (%d final rules) and %d have none yet." %
                     (len(p.names), p.name, ruled, len(self.finals), len(p.unruled)))
        return "\n".join(lines)


def unique(items):
    out = []
    for i in items:
        if i not in out:
            out.append(i)
    return out


def hexish(v):
    return "xf_end" if v == XF_END else str(v)


def replace_section(text, program, body):
    begin = "<!-- BEGIN unruled %s -->" % program
    end = "<!-- END unruled %s -->" % program
    if begin not in text or end not in text:
        raise RuleError("docs", "the docs have no section %s ... %s" % (begin, end))
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    return head + begin + "\n" + body + "\n" + end + tail


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("rules")
    parser.add_argument("registry")
    parser.add_argument("out")
    parser.add_argument("--docs", nargs=2, metavar=("IN", "OUT"))
    parser.add_argument("--callbacks", default="folding/callbacks/fold_callbacks.h")
    args = parser.parse_args(argv[1:])
    try:
        with open(args.rules, encoding="utf-8") as f:
            program = read_program(f.read(), os.path.basename(args.rules))
        compiler = ProgramCompiler(program, read_registry(args.registry), os.path.basename(args.rules))
        compiler.write_cpp(args.out, os.path.basename(args.rules), args.callbacks)
        if args.docs:
            with open(args.docs[0], encoding="utf-8") as f:
                docs = f.read()
            docs = replace_section(docs, program.name, compiler.unruled_section())
            with open(args.docs[1], "w", encoding="utf-8") as f:
                f.write(docs)
    except RuleError as e:
        print("compile_rules.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
