#!/usr/bin/env python3
"""Fails on an include that runs up a layer.

The layer table is the one in ARCHITECTURE.md, between the markers
"<!-- layers -->" and "<!-- /layers -->": one row per library with its
folder, the libraries it may include, and its areas bottom up. Every source
and header under a library's src/ and include/<lib>/ is checked:

- an include of the library's own area (public "lib/area/X.h" or private
  "area/X.h") may name only the same layer or one below;
- an include of another of our libraries ("ostbase71/...") is allowed only
  when the table lets this library include that one; a private include that
  names a file of the library's own src/ tree is its own area, also where
  the area shares its name with another library;
- a folder the table does not know is an error, so a new area goes into the
  table (and so into its place in the order) before code uses it.

Usage: check-layers.py [repository root]. Prints one line per fault and
exits 1 when there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ROOT_AREA = "(root)"


def read_table(root):
    text = open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8").read()
    m = re.search(r"<!-- layers -->(.*?)<!-- /layers -->", text, re.S)
    if not m:
        sys.exit("check-layers: ARCHITECTURE.md has no layer table")
    libs = {}
    for line in m.group(1).splitlines():
        cells = [c.strip().strip("`") for c in line.strip().strip("|").split("|")]
        if len(cells) != 4 or cells[0] in ("library", "") or set(cells[0]) <= set("-: "):
            continue
        name, folder, links, layers = cells
        allowed = set() if links in ("", "—", "-") else {
            l.strip().strip("`") for l in links.split(",")}
        rank = {}
        for i, layer in enumerate(layers.split("<")):
            for area in layer.split(","):
                area = area.strip().strip("`")
                if area:
                    rank[area] = i
        libs[name] = {"folder": folder.rstrip("/"), "links": allowed, "rank": rank}
    return libs


def area_of(relative):
    parts = relative.split("/")
    return parts[0] if len(parts) > 1 else ROOT_AREA


def check(root):
    libs = read_table(root)
    faults = []
    for name, lib in sorted(libs.items()):
        rank = lib["rank"]
        trees = [(os.path.join(root, lib["folder"], "src"), False),
                 (os.path.join(root, lib["folder"], "include", name), True)]
        for tree, public in trees:
            for folder, _, files in os.walk(tree):
                for f in sorted(files):
                    path = os.path.join(folder, f)
                    rel = os.path.relpath(path, tree)
                    here = area_of(rel)
                    shown = os.path.relpath(path, root)
                    if here not in rank:
                        faults.append(f"{shown}: area '{here}' of {name} is not in the layer table")
                        continue
                    with open(path, encoding="utf-8", errors="replace") as source:
                        for number, line in enumerate(source, 1):
                            m = INCLUDE.match(line)
                            if not m:
                                continue
                            target = m.group(1)
                            first = target.split("/")[0]
                            # A private area may share its name with another
                            # library ("world/..."): a file of the own src/ tree
                            # is the own area.
                            own = os.path.join(root, lib["folder"], "src", target)
                            private_own = not public and os.path.exists(own)
                            if first == name:
                                there = area_of(target[len(name) + 1:])
                            elif first in libs and not private_own:
                                if first not in lib["links"]:
                                    faults.append(f"{shown}:{number}: {name} may not include "
                                                  f"{first} (\"{target}\")")
                                continue
                            elif "/" not in target:
                                continue  # a file of the same folder
                            elif public:
                                faults.append(f"{shown}:{number}: a public header includes "
                                              f"private \"{target}\"")
                                continue
                            else:
                                there = area_of(target)
                            if there not in rank:
                                faults.append(f"{shown}:{number}: \"{target}\" is in area "
                                              f"'{there}', which the layer table does not know")
                            elif rank[there] > rank[here]:
                                faults.append(f"{shown}:{number}: {here} includes \"{target}\" "
                                              f"of the higher layer {there}")
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} include(s) break the layer order in ARCHITECTURE.md")
        return 1
    print("check-layers: every include keeps the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
