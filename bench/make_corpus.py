#!/usr/bin/env python3
"""Writes a deterministic corpus of realistic M code for the lexer benchmark.

usage: make_corpus.py [--one-file] OUTPUT [MEGABYTES]

The same arguments always give the same bytes: functions with control flow,
matrices and cell arrays, strings, comments and block comments, command
syntax, continuations and class definitions.

With --one-file the text is one function file that parses whole: functions
only, each closed by `end`, and about one name in eight is new, so that a
large file holds as many distinct names as a large code base does.
"""
import random
import sys

WORDS = ["data", "result", "value", "index", "count", "total", "matrix", "vector", "signal",
         "width", "height", "offset", "scale", "name", "opts", "tmp", "k", "n", "x", "y", "z"]
FUNCS = ["zeros", "ones", "size", "numel", "sum", "max", "min", "abs", "sqrt", "floor",
         "strcat", "sprintf", "isempty", "cellfun", "repmat", "reshape", "find", "any"]


# Set by --one-file: the number of the next new name, or None.
fresh_names = None


def ident(r):
    global fresh_names
    if fresh_names is not None and r.random() < 0.125:
        fresh_names += 1
        return "%s_%d" % (r.choice(WORDS), fresh_names)
    w = r.choice(WORDS)
    return w if r.random() < 0.6 else w + str(r.randrange(10)) if r.random() < 0.5 else w + "_" + r.choice(WORDS)


def number(r):
    return r.choice([str(r.randrange(100)), "%d.%d" % (r.randrange(10), r.randrange(100)),
                     "1e-%d" % r.randrange(9), "%di" % r.randrange(5), ".5", "2.5e3"])


def expr(r, depth=0):
    if depth > 2 or r.random() < 0.3:
        return r.choice([ident(r), number(r), ident(r) + "'", "'%s'" % r.choice(WORDS), "pi"])
    form = r.randrange(7)
    if form == 0:
        return "%s %s %s" % (expr(r, depth + 1), r.choice(["+", "-", "*", ".*", "./", "==", "<=", "&&"]),
                             expr(r, depth + 1))
    if form == 1:
        return "%s(%s)" % (r.choice(FUNCS), ", ".join(expr(r, depth + 1) for _ in range(r.randrange(1, 4))))
    if form == 2:
        rows = ["  ".join(expr(r, 3) for _ in range(r.randrange(1, 5))) for _ in range(r.randrange(1, 3))]
        return "[" + "; ".join(rows) + "]"
    if form == 3:
        return "{%s}" % ", ".join(expr(r, depth + 1) for _ in range(r.randrange(1, 4)))
    if form == 4:
        return "%s(%s:%s)" % (ident(r), number(r), "end")
    if form == 5:
        return "@(%s) %s" % (ident(r), expr(r, depth + 1))
    return "%s.%s{%d}" % (ident(r), r.choice(WORDS), r.randrange(1, 9))


def statement(r, indent):
    pad = "    " * indent
    kind = r.randrange(12)
    if kind < 5:
        return "%s%s = %s;%s\n" % (pad, ident(r), expr(r), r.choice(["", "", "  % " + r.choice(WORDS)]))
    if kind == 5:
        return "%s%s\n" % (pad, r.choice(["hold on", "format long g", "warning off all", "disp -hello",
                                          "close all", "clc"]))
    if kind == 6:
        return "%s%% %s %s %s\n" % (pad, r.choice(WORDS), r.choice(WORDS), r.choice(WORDS))
    if kind == 7:
        return "%sfprintf('%%s: %%d\\n', %s, ...\n%s    %s);\n" % (pad, ident(r), pad, expr(r))
    if kind == 8 and indent < 4:
        body = "".join(statement(r, indent + 1) for _ in range(r.randrange(1, 4)))
        return "%sif %s\n%s%selse\n%s%send\n" % (pad, expr(r), body, pad, statement(r, indent + 1), pad)
    if kind == 9 and indent < 4:
        body = "".join(statement(r, indent + 1) for _ in range(r.randrange(1, 4)))
        return "%sfor %s = 1:%s\n%s%send\n" % (pad, ident(r), number(r), body, pad)
    if kind == 10:
        return "%s%%{\n%s  %s\n%s%%}\n" % (pad, pad, " ".join(r.choice(WORDS) for _ in range(8)), pad)
    return "%s%s = '%s';\n" % (pad, ident(r), " ".join(r.choice(WORDS) for _ in range(4)))


def function_file(r):
    name = ident(r)
    head = "function [%s, %s] = %s(%s, %s)\n%%%s Does things.\n" % (ident(r), ident(r), name, ident(r), ident(r),
                                                                   name.upper())
    return head + "".join(statement(r, 1) for _ in range(r.randrange(5, 25))) + "end\n\n"


def class_file(r):
    name = ident(r).capitalize()
    props = "".join("        %s = %s;\n" % (ident(r), expr(r, 2)) for _ in range(r.randrange(1, 6)))
    methods = "".join("        function obj = %s(obj, %s)\n%s        end\n" %
                      (ident(r), ident(r), "".join(statement(r, 3) for _ in range(r.randrange(1, 6))))
                      for _ in range(r.randrange(1, 4)))
    return ("classdef %s < handle\n    properties\n%s    end\n    methods\n%s    end\nend\n\n" %
            (name, props, methods))


def main():
    global fresh_names
    args = sys.argv[1:]
    one_file = bool(args) and args[0] == "--one-file"
    if one_file:
        args = args[1:]
        fresh_names = 0
    if not args:
        sys.stderr.write(__doc__)
        return 2
    megabytes = float(args[1]) if len(args) > 1 else 8
    r = random.Random(20261231)
    parts, size = [], 0
    while size < megabytes * 1024 * 1024:
        chunk = function_file(r) if one_file or r.random() >= 0.15 else class_file(r)
        parts.append(chunk)
        size += len(chunk)
    with open(args[0], "w", newline="\n") as f:
        f.write("".join(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
