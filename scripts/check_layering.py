#!/usr/bin/env python3
"""Checks the includes of one library folder against the order of building.

  check_layering.py --root ROOT --folder FOLDER --uses F... --host H...
                    [--rooms R...] [--stamp FILE]

FOLDER is a folder of ROOT (`frontend`, `host/ir`). Every `#include` of every
.h, .cpp and .def file under it must be one of:
  - "F/..." with quotes, F one of --uses (a project folder the library may
    build on, itself included), the path taken from the repository root;
  - <H/...> with angle brackets, H one of --host (a host library it links):
    host headers come from outside, `fl/` from foundation and `ORVANT/` and
    `resource_core/` from msgid;
  - <mfe/...>, the exported interface, for project folders;
  - any other <...> header (the standard library, Boost, ICU, zlib).
With --rooms R1 R2 ..., a file in FOLDER/Ri may include from FOLDER only
itself and the rooms before it. Every violation is printed as
  FILE:LINE: error: #include X: RULE
and the exit status is 1. With none, the stamp file is touched.
"""

import argparse
import os
import re
import sys

PROJECT_FOLDERS = ("diagnostics", "frontend", "classdef", "m2ir", "folding", "parallel")
# Where each host library's headers start below host/: most sit in a folder of
# their own name, two libraries keep them in folders of other names.
HOST_PREFIXES = {"fl": "foundation", "ORVANT": "msgid", "resource_core": "msgid"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def host_library(path, root):
    """The host library a header path belongs to, or None."""
    if "/" not in path:
        return None  # a standard header such as <utility>
    first = path.split("/", 1)[0]
    if first in HOST_PREFIXES:
        return HOST_PREFIXES[first]
    if first not in HOST_PREFIXES.values() and os.path.isdir(os.path.join(root, "host", first)):
        return first
    return None


def check_include(root, folder, room, rooms, uses, hosts, quote, path):
    """The rule an include breaks, or None."""
    first = path.split("/", 1)[0]
    library = host_library(path, root)
    if quote == '"':
        if library is not None or first == "mfe":
            return "a host or exported header is included with angle brackets"
        if folder.startswith("host/"):
            return "the host includes nothing of the front end"
        if first not in PROJECT_FOLDERS:
            return "a project header is named by its path from the repository root"
        if first not in uses:
            return "%s/ may include only %s" % (folder, ", ".join(f + "/" for f in uses))
        if first == folder and room is not None:
            parts = path.split("/")
            target = parts[1] if len(parts) > 2 else None
            if target in rooms and rooms.index(target) > rooms.index(room):
                allowed = rooms[: rooms.index(room) + 1]
                return "%s/%s/ may include only the rooms %s of %s/" % (
                    folder, room, ", ".join(allowed), folder)
        return None
    if first in PROJECT_FOLDERS:
        return "a project header is included with quotes"
    if first == "mfe" and folder.startswith("host/"):
        return "the host includes nothing of the front end"
    if library is not None and library not in hosts:
        return "%s/ links only the host libraries %s" % (folder, ", ".join(hosts) or "(none)")
    return None


def check(root, folder, uses, hosts, rooms):
    errors = []
    base = os.path.join(root, folder)
    for directory, _, names in sorted(os.walk(base)):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp", ".def")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, root)
            inner = os.path.relpath(path, base).split(os.sep)
            room = inner[0] if len(inner) > 1 and inner[0] in rooms else None
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    quote, target = m.group(1), m.group(2)
                    rule = check_include(root, folder, room, rooms, uses, hosts, quote, target)
                    if rule:
                        shown = '"%s"' % target if quote == '"' else "<%s>" % target
                        errors.append("%s:%d: error: #include %s: %s" % (relative, number, shown, rule))
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--uses", nargs="*", default=[])
    parser.add_argument("--host", nargs="*", default=[])
    parser.add_argument("--rooms", nargs="*", default=[])
    parser.add_argument("--stamp")
    args = parser.parse_args()
    errors = check(args.root, args.folder, args.uses, args.host, args.rooms)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        return 1
    if args.stamp:
        os.makedirs(os.path.dirname(args.stamp), exist_ok=True)
        with open(args.stamp, "w"):
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
