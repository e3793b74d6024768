#!/usr/bin/env python3
"""Tests of the rule compiler (folding/rules/compile_rules.py).

  compile_rules_test.py REPOSITORY_ROOT
"""

import os
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.getcwd()
sys.path.insert(0, os.path.join(ROOT, "folding", "rules"))

import compile_rules  # noqa: E402
from rule_language import RuleError, read_program  # noqa: E402

REGISTRY = compile_rules.read_registry(os.path.join(ROOT, "host", "ir", "ir_registry.def"))

HEADER = """program test
symbol f g k
callback cb
callback maybe declines
callback items list
names
  one two
end
"""


def compile_text(text):
    program = read_program(text, "test.rules")
    return compile_rules.ProgramCompiler(program, REGISTRY, "test.rules")


def rules(*lines, names="one two", unruled=""):
    text = HEADER.replace("one two", names)
    if unruled:
        text += "unruled %s : no reason needed here\n" % unruled
    return text + "\n".join(lines) + "\n"


class Errors(unittest.TestCase):
    def fails(self, text, fragment):
        with self.assertRaises(RuleError) as raised:
            compile_text(text)
        self.assertIn(fragment, str(raised.exception))

    def test_table(self):
        cases = [
            ("an unbound variable", rules("rule one (f ?x) => ?y", "rule two (g) => (k)"), "?y is not bound"),
            ("an unknown constant", rules("rule one (f ?x) => (nothing ?x)", "rule two (g) => (k)"),
             "nothing is no constant"),
            ("a name without rule or reason", rules("rule one (f ?x) => ?x"), "no rule and no reason for: two"),
            ("a rule outside the names", rules("rule one (f) => (g)", "rule two (g) => (k)", "rule three (k) => (f)"),
             "rule three is not in the names block"),
            ("a name with a rule and a reason", rules("rule one (f) => (g)", "rule two (g) => (k)", unruled="two"),
             "has a rule and is listed as unruled"),
            ("a run where a term stands", rules("rule one (f ?xs*) => (g (k) ?xs)", "rule two (g ?xs*) => ?xs"),
             "splice it among operands"),
            ("a part of an element outside its map",
             rules("rule one (f ?xs:(k ?a)*) => (g ?a)", "rule two (g) => (k)"), "use it in a map over them"),
            ("a list callback without let", rules("rule one (f ?x) => items(?x)", "rule two (g) => (k)"),
             "bind its items with let"),
            ("a binding of the whole left side", rules("rule one ?r:(f) => (g)", "rule two (g) => (k)"),
             "binds its whole left side"),
            ("a variable bound twice", rules("rule one (f ?x ?x) => (g)", "rule two (g) => (k)"), "bound twice"),
            ("a left side without a head", rules("rule one _ => (g)", "rule two (g) => (k)"),
             "its left side needs a head"),
            ("an undeclared callback", rules("rule one (f ?x) => nothing(?x)", "rule two (g) => (k)"),
             "nothing is no declared callback"),
            ("an unknown type", rules("rule one (f ?x:C[quaternion]) => (g)", "rule two (g) => (k)"),
             "names no type"),
            ("a foreach row too short", rules("foreach $A $B : x", "rule one (f) => (g)", "end", "rule two (g) => (k)"),
             "does not give 2 values"),
        ]
        for what, text, fragment in cases:
            with self.subTest(what):
                self.fails(text, fragment)

    def test_a_symbol_may_not_be_a_registry_name(self):
        self.fails(rules("symbol nop", "rule one (f) => (g)", "rule two (g) => (k)"), "is a name of the IR registry")


class Tables(unittest.TestCase):
    def write(self, text):
        compiler = compile_text(text)
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "out.cpp")
            compiler.write_cpp(out, "test.rules", "callbacks.h")
            with open(out, encoding="utf-8") as f:
                return compiler, f.read()

    def test_the_last_use_of_a_binding_moves_it_unless_the_rule_may_decline(self):
        moving, _ = self.write(rules("rule one (f ?x) => (g ?x ?x)", "rule two (g ?x) => maybe(?x)"))
        bound = [n for n in moving.layout.nodes if n[0] == compile_rules.KIND["build_bound"]]
        # (g ?x ?x): the first use copies, the last moves; maybe(?x) borrows.
        self.assertIn((compile_rules.KIND["build_bound"], 0, compile_rules.XF_END, 1), bound)
        self.assertIn((compile_rules.KIND["build_bound"], 0, compile_rules.XF_END, 0), bound)
        declining, _ = self.write(rules("rule one (f ?x) => (g maybe(?x) ?x)", "rule two (g) => (k)"))
        bound = [n for n in declining.layout.nodes if n[0] == compile_rules.KIND["build_bound"]]
        self.assertTrue(all(n[3] == 0 for n in bound))

    def test_equal_nodes_are_shared_and_the_output_is_deterministic(self):
        text = rules("rule one (f (k ?x)) => (k ?x)", "rule two (g (k ?x)) => (k ?x)")
        compiler, first = self.write(text)
        _, second = self.write(text)
        self.assertEqual(first, second)
        applications = [n for n in compiler.layout.nodes if n[0] == compile_rules.KIND["build_application"]]
        self.assertEqual(len(applications), 1)

    def test_several_heads_make_one_final_rule_each(self):
        compiler, text = self.write(rules("rule one ({f g} ?x) => (k ?x)", "rule two (k (k ?x)) => ?x"))
        self.assertEqual(len(compiler.finals), 3)
        self.assertIn("final rules: 3", text)

    def test_foreach_and_define_write_rules_out(self):
        text = rules("define $ANY _", "foreach $RULE $HEAD : one f, two g", "rule $RULE ($HEAD $ANY) => (k)", "end")
        compiler = compile_text(text)
        self.assertEqual([r.name for r in compiler.program.rules], ["one", "two"])

    def test_constant_classes_cover_the_cells_of_their_values(self):
        compiler = compile_text(rules("rule one (f ?x:C[double int32]) => (k)", "rule two (f ?x:C[double]) => (g)"))
        ids = compiler.ids
        integral = ids.composite_of["C[double int32]"]
        every = ids.composite_of["C[double]"]
        self.assertLess(ids.sets[integral], ids.sets[every])
        self.assertEqual(len(ids.type_atoms["double"]), 3)


class ArrayNotation(unittest.TestCase):
    def test_arrays_are_told_apart_by_their_cells(self):
        constants = compile_rules.Constants(REGISTRY, [], "test.rules")
        cases = [
            ("[mxArray double 2]", ("mxArray", "double int32")),
            ("[mxArray int -3]", ("mxArray", "double int32")),
            ("[mxArray double NaN]", ("mxArray", "double nan")),
            ("[mxArray boolean true]", ("mxArray", "boolean")),
            ("[mxArray string 'a']", ("mxArray", "string")),
            ("[mxArray matrix(0, 0, double) ]", ("mxArray", "other")),
            ("[mxArray matrix(2, 1, int8) 1 -2]", ("mxArray", "other")),
            ("[mxArray matrix(1, 1, uint16) 7]", ("mxArray", "other")),
        ]
        for text, cell in cases:
            with self.subTest(text):
                self.assertEqual(constants.info(text), cell)
        # A count of elements that is not M times N, a class the notation does
        # not know, and a scalar that is written by its value.
        for text in ("[mxArray matrix(2, 2, double) 1 2]", "[mxArray matrix(1, 1, cell) 1]",
                     "[mxArray matrix(1, 1, double) 5]"):
            with self.subTest(text), self.assertRaises(RuleError):
                constants.info(text)

    def test_complex_arrays_have_a_cell_of_their_own(self):
        compiler = compile_text(rules("rule one (f ?x:C[mxArray complex]) => (k)", "rule two (f ?x:C[mxArray]) => (g)"))
        self.assertIn("complex", compile_rules.cells_of("mxArray"))
        self.assertLess(compiler.ids.sets[compiler.ids.composite_of["C[mxArray complex]"]],
                        compiler.ids.sets[compiler.ids.composite_of["C[mxArray]"]])


class Committed(unittest.TestCase):
    def test_every_program_compiles(self):
        for name in ("m_folder", "tvo"):
            with self.subTest(name):
                path = os.path.join(ROOT, "folding", "rules", name + ".rules")
                with open(path, encoding="utf-8") as f:
                    program = read_program(f.read(), name + ".rules")
                compiler = compile_rules.ProgramCompiler(program, REGISTRY, name + ".rules")
                self.assertIn("have a rule", compiler.unruled_section())


if __name__ == "__main__":
    unittest.main()
