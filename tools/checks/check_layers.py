#!/usr/bin/env python3
"""Checks that every layer includes only itself and the layers below it.

    engine < common < data < net < share < scenes < app

The reference service (server/) uses common/ only, and not common/ui (the message box is
the program's), and of the engine only its JSON reader (engine/json, which stands on
nothing else), so that both sides read outside JSON the same guarded way. Includes are read from the quoted #include lines of every C++ file of a
layer; a folder that is not a layer (tests, bench, tools) may include anything. Prints one
line per offending include and exits 1 when there is any.
"""

import argparse
import pathlib
import re
import sys

ORDER = ["engine", "common", "data", "net", "share", "scenes", "app"]
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)
SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}


def allowed(layer):
    """The include prefixes a file of the layer may use."""
    if layer == "server":
        return ["server/", "common/", "engine/json/"], ["common/ui/"]
    below = ORDER[: ORDER.index(layer) + 1]
    return [name + "/" for name in below], []


def problems(root):
    found = []
    layers = ORDER + ["server"]
    for layer in layers:
        folder = root / layer
        if not folder.is_dir():
            continue
        may, may_not = allowed(layer)
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                top = target.split("/", 1)[0]
                if "/" not in target or top not in layers + ["tests"]:
                    continue  # a header beside the file, or not one of ours
                if any(target.startswith(p) for p in may_not) or not any(
                    target.startswith(p) for p in may
                ):
                    line = text.count("\n", 0, match.start()) + 1
                    rel = path.relative_to(root)
                    found.append(f"{rel}:{line}: {layer}/ may not include \"{target}\"")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).resolve().parents[2],
                        type=pathlib.Path, help="the source tree (default: this one)")
    args = parser.parse_args()
    found = problems(args.root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layering "
              "(engine < common < data < net < share < scenes < app; "
              "server uses common/ and engine/json/ only)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
