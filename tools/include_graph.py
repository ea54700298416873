#!/usr/bin/env python3
"""The include graph of game/: fails on an include cycle or an include against the layers.

A node is a class: X.h and X.cpp are one node, since a source file that includes a header ties
its class to that header's class as surely as the header would. An edge is a quoted #include
that names a file of the tree ("data/GameModel.h", "game/data/GameModel.h" or a path relative to
the including file). Every strongly connected component of more than one class is a cycle; the
report names one loop through it with the file and line of each include.

The layers, bottom to top (a folder may include its own layer and the ones below):
  data, rules, bridge   tables, formulas, host launchers
  app, online           services: controller, settings, trace, the online client
  battle, actors, menu, treasure   the screens
rules may include data; bridge may include data; the three never include each other otherwise.
Inside game/, includes spell the path from game/ ("data/X.h"), never "game/data/X.h", so the
build's per-layer include folders see every one of them.

Usage: include_graph.py GAME_DIR      exit 0 when clean, 1 with one line per fault otherwise.
"""

import collections
import os
import re
import sys

# The folders each folder may include, besides itself.
ALLOWED = {
    "data": set(),
    "rules": {"data"},
    "bridge": {"data"},
    "app": {"data", "rules", "bridge", "online"},
    "online": {"data", "rules", "bridge", "app"},
}
SCREENS = {"battle", "actors", "menu", "treasure"}
for _screen in SCREENS:
    ALLOWED[_screen] = {"data", "rules", "bridge", "app", "online"} | SCREENS

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def read_tree(root):
    """{path relative to root: text} of every .h and .cpp under root."""
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    files[os.path.relpath(path, root).replace(os.sep, "/")] = f.read()
    return files


def includes(files):
    """[(from file, line number, included file, spelled with a game/ prefix)]."""
    found = []
    for path, text in sorted(files.items()):
        for match in INCLUDE.finditer(text):
            name = match.group(1)
            line = text.count("\n", 0, match.start()) + 1
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            if beside in files:
                found.append((path, line, beside, False))
            elif name in files:
                found.append((path, line, name, False))
            elif name.startswith("game/") and name[5:] in files:
                found.append((path, line, name[5:], True))
    return found


def unit(path):
    return os.path.splitext(path)[0]


def cycles(edges):
    """Strongly connected components of more than one node, each as a sorted list (Tarjan,
    iterative so a long chain needs no deep recursion)."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    out.append(sorted(component))
    return out


def loop_through(component, edges):
    """One closed path inside `component`, from its first node back to it (breadth first, so the
    shortest such loop)."""
    members = set(component)
    first = component[0]
    came_from = {first: None}
    queue = collections.deque([first])
    while queue:
        node = queue.popleft()
        for child in sorted(edges.get(node, ())):
            if child == first:
                path = [node]
                while came_from[path[-1]] is not None:
                    path.append(came_from[path[-1]])
                return list(reversed(path)) + [first]
            if child in members and child not in came_from:
                came_from[child] = node
                queue.append(child)
    return component + [first]


def faults(root):
    files = read_tree(root)
    found = includes(files)
    edges = collections.defaultdict(set)
    where = {}
    problems = []
    for source, line, target, prefixed in found:
        a, b = unit(source), unit(target)
        if prefixed:
            problems.append(f'{source}:{line}: spell the include from game/: "{target}"')
        if a != b:
            edges[a].add(b)
            where.setdefault((a, b), f"{source}:{line}")
        fa, fb = source.split("/")[0], target.split("/")[0]
        if "/" in source and "/" in target and fa != fb and fb not in ALLOWED.get(fa, set()):
            problems.append(f"{source}:{line}: {fa}/ may not include {target} (layer rule)")
    for component in cycles(edges):
        loop = loop_through(component, edges)
        steps = ", ".join(f"{a} -> {b} ({where[(a, b)]})" for a, b in zip(loop, loop[1:]))
        problems.append(f"include cycle of {len(component)} classes [{' '.join(component)}]: {steps}")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    if not os.path.isdir(argv[1]):
        print(f"include_graph: {argv[1]} is not a folder", file=sys.stderr)
        return 2
    problems = faults(argv[1])
    for problem in problems:
        print(problem)
    if not problems:
        print(f"include_graph: {argv[1]}: no include cycle, every include follows the layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
