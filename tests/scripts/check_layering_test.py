#!/usr/bin/env python3
"""The include checker on a small tree: every kind of violation is reported
with its file, line, include and rule, and the allowed forms pass.

Usage: check_layering_test.py REPO_ROOT
"""

import os
import subprocess
import sys

ROOT = sys.argv[1]
CHECKER = os.path.join(ROOT, "scripts", "check_layering.py")
FIXTURE = os.path.join(ROOT, "tests", "scripts", "layering_fixture")

CASES = [
    # (folder, arguments, expected lines)
    ("frontend",
     ["--uses", "frontend", "diagnostics", "--host", "foundation", "utility",
      "--rooms", "text", "pfile", "lexer", "tree", "parser"],
     [
         'frontend/lexer/later_room.h:3: error: #include "frontend/tree/parse_tree.h": '
         "frontend/lexer/ may include only the rooms text, pfile, lexer of frontend/",
         'frontend/text/wrong_forms.h:2: error: #include "classdef/make_class.h": '
         "frontend/ may include only frontend/, diagnostics/",
         'frontend/text/wrong_forms.h:3: error: #include "utility/ut_memory.h": '
         "a host or exported header is included with angle brackets",
         "frontend/text/wrong_forms.h:4: error: #include <frontend/text/allowed.h>: "
         "a project header is included with quotes",
         'frontend/text/wrong_forms.h:5: error: #include "allowed.h": '
         "a project header is named by its path from the repository root",
         "frontend/tree/unlinked_host.h:2: error: #include <ir/ir_term.h>: "
         "frontend/ links only the host libraries foundation, utility",
     ]),
    ("host/utility",
     ["--host", "utility"],
     [
         'host/utility/up_into_front_end.h:2: error: #include "frontend/text/allowed.h": '
         "the host includes nothing of the front end",
         "host/utility/up_into_front_end.h:3: error: #include <ir/ir_term.h>: "
         "host/utility/ links only the host libraries utility",
     ]),
    ("host/ir", ["--host", "ir"], []),
]


def main():
    failures = 0
    for folder, arguments, expected in CASES:
        run = subprocess.run([sys.executable, CHECKER, "--root", FIXTURE, "--folder", folder] + arguments,
                             capture_output=True, text=True)
        got = run.stderr.splitlines()
        want_status = 1 if expected else 0
        if got != expected or run.returncode != want_status:
            failures += 1
            print("%s: status %d (want %d)\n got:\n  %s\n want:\n  %s" % (
                folder, run.returncode, want_status, "\n  ".join(got), "\n  ".join(expected)))
    print("%d passed, %d failed" % (len(CASES) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
