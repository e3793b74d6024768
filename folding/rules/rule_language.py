"""The rule language: reading a rule file into rules (docs/folding.md).

A rule file is a sequence of directives, each starting a line:

  program NAME                      the program's name
  symbol WORD...                    catalysts the program introduces
  callback NAME [takes] [list] [declines]
  class NAME MASK HELP              an optimisation class (in index order)
  names ... end                     every rule name of the program, in table order
  unruled NAME... : REASON          names that have no rule, with the reason
  bits MASK                         the class bits of the rules that follow
  define $NAME TEXT                 TEXT stands for $NAME in what follows
  foreach $A $B : a1 b1, a2 b2 ... end
                                    the rules between the two lines, once per row
  rule NAME PATTERN => TEMPLATE

Patterns and templates are written over tokens (see `tokens`). This module
turns them into trees of the node classes below; compile_rules.py lays the
trees out as tables.
"""

import re


class RuleError(Exception):
    def __init__(self, where, message):
        super().__init__("%s: %s" % (where, message))


# ---- Tokens -----------------------------------------------------------------

WORD_STOP = set(" \t\r\n()[]{},")
NAME_CHARS = re.compile(r"[A-Za-z0-9_\-%]+")


def balanced(text, i, where):
    """The end (one past the closing bracket) of the bracketed text at i."""
    depth = 0
    quote = None
    j = i
    while j < len(text):
        c = text[j]
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"" and depth > 0 and text[j - 1] in " [=":
            quote = c
        elif c == "[":
            depth += 1
        elif c == "]":
            depth -= 1
            if depth == 0:
                return j + 1
        j += 1
    raise RuleError(where, "unbalanced brackets in %r" % text[i:])


def suffix_at(text, j, out):
    """Appends a sequence suffix (*, +, *2) that follows at j; returns the new j."""
    if j < len(text) and text[j] in "*+":
        k = j + 1
        while k < len(text) and text[k].isdigit():
            k += 1
        out.append(("suffix", text[j:k]))
        return k
    return j


def tokens(text, callbacks, where):
    """The tokens of a pattern or template text."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c in " \t\r\n":
            i += 1
        elif text.startswith("=>", i):
            out.append(("=>", "=>"))
            i += 2
        elif c in "(){},":
            out.append((c, c))
            i = suffix_at(text, i + 1, out) if c == ")" else i + 1
        elif c == "[":
            j = balanced(text, i, where)
            out.append(("constant", text[i:j]))
            i = suffix_at(text, j, out)
        elif c == '"':
            j = text.index('"', i + 1) + 1
            out.append(("constant", text[i:j]))
            i = j
        elif text.startswith("C[", i):
            j = balanced(text, i + 1, where)
            out.append(("class", text[i:j]))
            i = suffix_at(text, j, out)
        elif c == "?":
            m = NAME_CHARS.match(text, i + 1)
            if not m:
                raise RuleError(where, "a variable needs a name after ?")
            out.append(("var", m.group(0)))
            i = m.end()
            if i < n and text[i] == ":":
                out.append((":", ":"))
                i += 1
            else:
                i = suffix_at(text, i, out)
        elif c == "!" and (text.startswith("C[", i + 1) or text.startswith("(", i + 1)
                           or text.startswith("!", i + 1)):
            out.append(("not", "!"))
            i += 1
        else:
            j = i
            while j < n and text[j] not in WORD_STOP:
                j += 1
            word = text[i:j]
            if j < n and text[j] == "(" and word:
                if word not in callbacks:
                    raise RuleError(where, "%s is no declared callback" % word)
                out.append(("call", word))
                i = j + 1
            else:
                out.append(("word", word))
                i = suffix_at(text, j, out) if word == "_" else j
    return out


# ---- Trees ------------------------------------------------------------------

class ClassExpr:
    """A constant class: ("is", text), ("type", type, refinement), ("not", e),
    ("and", a, b), ("or", a, b)."""

    def __init__(self, op, *args):
        self.op = op
        self.args = args

    def text(self):
        if self.op == "is":
            return "C[=%s]" % self.args[0]
        if self.op == "type":
            return "C[%s]" % " ".join(a for a in self.args if a)
        if self.op == "not":
            return "!" + self.args[0].text()
        sym = " & " if self.op == "and" else " | "
        return "(" + self.args[0].text() + sym + self.args[1].text() + ")"

    def constants(self):
        if self.op == "is":
            return [self.args[0]]
        if self.op == "type":
            return []
        return [c for a in self.args for c in a.constants()]


class Pattern:
    """kind: any, class, variable, lambda, application, sequence."""

    def __init__(self, kind, **fields):
        self.kind = kind
        self.slot = None           # the binding's name, or None
        self.__dict__.update(fields)


class Template:
    """kind: bound, constant, application, lambda, call, let, map, keep."""

    def __init__(self, kind, **fields):
        self.kind = kind
        self.__dict__.update(fields)


class Rule:
    def __init__(self, name, bits, pattern, template, where):
        self.name = name
        self.bits = bits
        self.pattern = pattern
        self.template = template
        self.where = where


class Program:
    def __init__(self):
        self.name = None
        self.symbols = []
        self.callbacks = {}        # name -> set of flags
        self.callback_order = []
        self.classes = []          # (name, mask, help)
        self.names = []
        self.unruled = {}          # name -> reason
        self.rules = []


# ---- Parsing patterns and templates ------------------------------------------

class Parser:
    def __init__(self, toks, where, callbacks):
        self.toks = toks
        self.i = 0
        self.where = where
        self.callbacks = callbacks

    def peek(self, k=0):
        j = self.i + k
        return self.toks[j] if j < len(self.toks) else ("end", None)

    def take(self, kind=None, value=None):
        t = self.peek()
        if (kind and t[0] != kind) or (value is not None and t[1] != value):
            raise self.error("expected %s, found %r" % (value or kind, t[1]))
        self.i += 1
        return t

    def error(self, message):
        return RuleError(self.where, message)

    # Patterns.
    def pattern(self):
        t = self.peek()
        if t[0] == "var":
            self.take()
            if self.peek()[0] == ":":
                self.take()
                p = self.pattern()
            else:
                p = Pattern("any")
            if p.slot is not None:
                raise self.error("?%s binds a pattern that is bound already" % t[1])
            p.slot = t[1]
            return p
        if t[0] == "word" and t[1] == "_":
            self.take()
            return Pattern("any")
        if t[0] == "word" and t[1] == "V":
            self.take()
            return Pattern("variable")
        if self.starts_class(0):
            return Pattern("class", expr=self.class_or())
        if t[0] == "(":
            self.take()
            if self.peek() == ("word", "lambda"):
                self.take()
                arity = self.arity()
                body = None if self.peek()[0] == ")" else self.pattern()
                self.take(")")
                return Pattern("lambda", arity=arity, body=body)
            heads = self.heads()
            operands = []
            while self.peek()[0] != ")":
                operands.append(self.operand())
            self.take(")")
            return Pattern("application", heads=heads, operands=operands)
        if t[0] in ("word", "constant"):
            self.take()
            return Pattern("class", expr=ClassExpr("is", t[1]))
        raise self.error("unexpected %r in a pattern" % (t[1],))

    def starts_class(self, k):
        """Whether a constant class starts k tokens ahead."""
        while self.peek(k)[0] == "(":
            k += 1
        return self.peek(k)[0] in ("class", "not")

    def arity(self):
        t = self.peek()
        if t[0] == "(":
            self.take()
            self.take(")")
            return 0
        if t[0] == "word" and t[1].isdigit():
            self.take()
            return int(t[1])
        if t == ("word", "*"):
            self.take()
            return None
        raise self.error("lambda wants (), a count or * for its formals")

    def heads(self):
        t = self.peek()
        if t[0] == "var" or self.starts_class(0) or (t[0] == "(" and self.peek(1) == ("word", "lambda")):
            head = self.pattern()
            if head.kind not in ("class", "lambda", "variable"):
                raise self.error("a head pattern is a constant class, V or a lambda")
            return [head]
        if t[0] == "{":
            self.take()
            heads = []
            while self.peek()[0] != "}":
                heads.append(self.take()[1])
            self.take("}")
            return heads
        if t[0] in ("word", "constant"):
            self.take()
            return [t[1]]
        raise self.error("an application pattern starts with its head constant")

    def operand(self):
        p = self.pattern()
        if self.peek()[0] == "suffix":
            s = self.take()[1]
            group = int(s[1:]) if len(s) > 1 else 1
            element = None if p.kind == "any" else p
            seq = Pattern("sequence", element=element, group=group, at_least_one=s[0] == "+")
            seq.slot = p.slot
            if element is not None:
                element.slot = None
            return seq
        return p

    def class_or(self):
        e = self.class_and()
        while self.peek() == ("word", "|"):
            self.take()
            e = ClassExpr("or", e, self.class_and())
        return e

    def class_and(self):
        e = self.class_primary()
        while self.peek() == ("word", "&"):
            self.take()
            e = ClassExpr("and", e, self.class_primary())
        return e

    def class_primary(self):
        t = self.take()
        if t[0] == "not":
            return ClassExpr("not", self.class_primary())
        if t[0] == "(":
            e = self.class_or()
            self.take(")")
            return e
        if t[0] == "class":
            inner = t[1][2:-1].strip()
            if inner.startswith("="):
                return ClassExpr("is", inner[1:].strip())
            words = inner.split()
            if not words:
                raise self.error("C[] names no type")
            return ClassExpr("type", words[0], " ".join(words[1:]))
        raise self.error("unexpected %r in a constant class" % (t[1],))

    # Templates.
    def template(self):
        t = self.peek()
        if t[0] == "var":
            self.take()
            return Template("bound", name=t[1])
        if t == ("word", "keep"):
            self.take()
            return Template("keep")
        if t == ("word", "let"):
            self.take()
            names = []
            while self.peek()[0] == "var":
                names.append(self.take()[1])
            if not names:
                raise self.error("let binds at least one ?name")
            self.take("word", "=")
            call = self.call()
            self.take("word", "in")
            return Template("let", names=names, call=call, body=self.template())
        if t[0] == "call":
            return self.call()
        if t[0] == "{":
            self.take()
            body = self.template()
            self.take("word", "for")
            element = None
            if self.peek(1) == ("word", "in"):
                element = self.take("var")[1]
                self.take("word", "in")
            source = self.take("var")[1]
            self.take("}")
            return Template("map", body=body, element=element, source=source)
        if t[0] == "(":
            self.take()
            if self.peek() == ("word", "lambda"):
                self.take()
                self.take("(")
                self.take(")")
                body = self.template()
                self.take(")")
                return Template("lambda", body=body)
            head = self.template()
            operands = []
            while self.peek()[0] != ")":
                operands.append(self.template())
            self.take(")")
            return Template("application", head=head, operands=operands)
        if t[0] == "class":
            self.take()
            inner = t[1][2:-1].strip()
            if not inner.startswith("="):
                raise self.error("a template builds one constant: C[=...]")
            return Template("constant", text=inner[1:].strip())
        if t[0] in ("word", "constant"):
            self.take()
            return Template("constant", text=t[1])
        raise self.error("unexpected %r in a template" % (t[1],))

    def call(self):
        name = self.take("call")[1]
        args = []
        if self.peek()[0] != ")":
            args.append(self.template())
            while self.peek()[0] == ",":
                self.take()
                args.append(self.template())
        self.take(")")
        return Template("call", callback=name, args=args)


# ---- Reading a rule file -------------------------------------------------------

DIRECTIVES = ("program", "symbol", "callback", "class", "names", "unruled", "bits", "define", "foreach", "end",
              "rule")


def statements(text, path):
    """(line number, directive, rest) for each directive, its lines joined."""
    out = []
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].rstrip() if not raw.lstrip().startswith("#") else ""
        if not line.strip():
            continue
        first = line.split(None, 1)[0]
        if not line[0].isspace() and first in DIRECTIVES:
            rest = line[len(first):].strip()
            out.append([number, first, rest])
        elif out:
            out[-1][2] += "\n" + line
        else:
            raise RuleError("%s:%d" % (path, number), "text before the first directive")
    return out


def split_outside_brackets(text, separator):
    """The parts of `text` between separators (white space for None) that
    stand outside brackets and parentheses."""
    parts = []
    depth = 0
    current = ""
    for c in text:
        if c in "[(":
            depth += 1
        elif c in "])":
            depth -= 1
        at_separator = c.isspace() if separator is None else c == separator
        if depth == 0 and at_separator:
            if current.strip() or separator is not None:
                parts.append(current.strip())
            current = ""
        else:
            current += c
    if current.strip():
        parts.append(current.strip())
    return parts


def expand_foreach(stmts, path):
    """The statements with every foreach block written out once per row."""
    out = []
    i = 0
    while i < len(stmts):
        number, directive, rest = stmts[i]
        if directive != "foreach":
            out.append((number, directive, rest))
            i += 1
            continue
        names, _, rows = rest.partition(":")
        names = names.split()
        body = []
        i += 1
        while i < len(stmts) and stmts[i][1] != "end":
            body.append(stmts[i])
            i += 1
        if i == len(stmts):
            raise RuleError("%s:%d" % (path, number), "foreach without end")
        i += 1
        for row in split_outside_brackets(rows, ","):
            values = split_outside_brackets(row, None)
            if len(values) != len(names):
                raise RuleError("%s:%d" % (path, number), "row %r does not give %d values" % (row, len(names)))
            for n, d, r in body:
                for name, value in zip(names, values):
                    r = r.replace(name, value)
                out.append((n, d, r))
    return out


def substitute(text, defines):
    """The text with each defined $NAME (the longest names first) replaced."""
    for name in sorted(defines, key=len, reverse=True):
        text = text.replace(name, defines[name])
    return text


def read_program(text, path):
    program = Program()
    bits = 0
    in_names = False
    defines = {}
    for number, directive, rest in expand_foreach(statements(text, path), path):
        where = "%s:%d" % (path, number)
        if directive == "define":
            name, _, value = rest.partition(" ")
            if not name.startswith("$") or not value.strip():
                raise RuleError(where, "define $NAME TEXT")
            defines[name] = substitute(value.strip(), defines)
            continue
        rest = substitute(rest, defines)
        if in_names:
            if directive == "end":
                in_names = False
                continue
            raise RuleError(where, "the names block ends with end")
        if directive == "program":
            program.name = rest
        elif directive == "symbol":
            program.symbols.extend(rest.split())
        elif directive == "callback":
            words = rest.split()
            flags = set(words[1:])
            if not words or not flags <= {"takes", "list", "declines"}:
                raise RuleError(where, "callback NAME [takes] [list] [declines]")
            program.callbacks[words[0]] = flags
            program.callback_order.append(words[0])
        elif directive == "class":
            words = rest.split()
            if len(words) != 3:
                raise RuleError(where, "class NAME MASK HELP")
            program.classes.append((words[0], int(words[1], 0), int(words[2], 0)))
        elif directive == "names":
            program.names.extend(rest.split())
            in_names = True
        elif directive == "unruled":
            names, colon, reason = rest.partition(":")
            if not colon or not reason.strip():
                raise RuleError(where, "unruled NAME... : REASON")
            for name in names.split():
                program.unruled[name] = " ".join(reason.split())
        elif directive == "bits":
            bits = int(rest, 0)
        elif directive == "rule":
            parts = rest.split(None, 1)
            if not parts:
                raise RuleError(where, "rule NAME PATTERN => TEMPLATE")
            name = parts[0]
            body = parts[1] if len(parts) > 1 else ""
            if "=>" not in body:
                raise RuleError(where, "rule %s has no =>" % name)
            lhs, rhs = body.split("=>", 1)
            p = Parser(tokens(lhs, program.callbacks, where), where, program.callbacks)
            pattern = p.pattern()
            if p.peek()[0] != "end":
                raise RuleError(where, "unexpected %r after the pattern" % (p.peek()[1],))
            t = Parser(tokens(rhs, program.callbacks, where), where, program.callbacks)
            template = t.template()
            if t.peek()[0] != "end":
                raise RuleError(where, "unexpected %r after the template" % (t.peek()[1],))
            program.rules.append(Rule(name, bits, pattern, template, where))
        else:
            raise RuleError(where, "unexpected %s" % directive)
    if in_names:
        raise RuleError(path, "the names block has no end")
    if not program.name:
        raise RuleError(path, "no program directive")
    return program
