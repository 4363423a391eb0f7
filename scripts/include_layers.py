#!/usr/bin/env python3
"""Fails when the folders of SRC_DIR include each other in a cycle.

Reads every #include "folder/file" below SRC_DIR, draws an edge from the
including file's folder to the included one's, and names each cycle as
"a -> b -> a" with one include that makes each step. The layers run one way
(CMakeLists.txt): a folder may include only folders below its own.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_edges(src):
    """{(from, to): "file:line"}, one witness include per folder edge."""
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".c", ".cc", ".cpp") or not path.is_file():
            continue
        here = path.relative_to(src).parts[0]
        for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            there = m.group(1).split("/")[0]
            if there in folders and there != here:
                edges.setdefault((here, there), f"{path.relative_to(src.parent)}:{n}")
    return edges


def cycles(edges):
    """Each set of folders that reach each other (Tarjan), with one closed
    walk through it."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, []).append(b)
        graph.setdefault(b, [])
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def connect(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                connect(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append((walk(graph, set(part), min(part)), set(part)))

    for v in sorted(graph):
        if v not in index:
            connect(v)
    return found


def walk(graph, part, start):
    """Shortest way from start back to itself inside one strong component."""
    prev, queue = {}, [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(graph[v]):
            if w not in part:
                continue
            if w == start:
                path = [v]
                while path[-1] != start:
                    path.append(prev[path[-1]])
                return list(reversed(path)) + [start]
            if w not in prev:
                prev[w] = v
                queue.append(w)
    raise AssertionError("a strong component always closes")


def main(argv):
    if len(argv) != 2:
        print("usage: include_layers.py SRC_DIR", file=sys.stderr)
        return 2
    src = Path(argv[1])
    if not src.is_dir():
        print(f"include_layers: no folder {src}", file=sys.stderr)
        return 2
    edges = folder_edges(src)
    found = cycles(edges)
    for cycle, part in found:
        print("folder cycle: " + " -> ".join(cycle))
        others = sorted(part - set(cycle))
        if others:
            print("  also in the same loop: " + ", ".join(others))
        for a, b in zip(cycle, cycle[1:]):
            print(f"  {a} -> {b}: {edges[(a, b)]}")
    if found:
        return 1
    print(f"include_layers: {len({a for a, _ in edges})} folders, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
