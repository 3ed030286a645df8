#!/usr/bin/env python3
"""Checks that the native folders stand in layers.

Each folder of src/ is a library; LAYERS lists them from the bottom up. A
library's sources may include only their own folder and the folders listed
before it. Tests and fuzz targets (files under a tests/ or fuzz/ folder) stand
above every library, since they drive commands through the real command
table, but they take shared helpers only from base/testing/ or from their own
folder's tests/ and fuzz/. Any circle between folders is reported as well.
Prints the folder graph; exits 1 on a finding.
Usage: scripts/check_layers.py [SRC_FOLDER]
"""
import pathlib
import re
import sys

LAYERS = [
    "base",
    "text",
    "languages",
    "scan",
    "history/git",
    "history/diff",
    "history/index",
    "history/cache",
    "history",
    "store",
    "project_commands",
    "dispatch",
    "shell",
    "host",
    "window",
    "browser",
    "",  # main.cpp, the top
]
RANK = {name: rank for rank, name in enumerate(LAYERS)}
TEST_PARTS = {"tests", "fuzz", "testing"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def library_of(relative):
    """The layer a path under src/ belongs to: its longest listed folder."""
    folder = relative.parent.as_posix()
    if folder == ".":
        folder = ""
    parts = folder.split("/") if folder else []
    while parts and "/".join(parts) not in RANK:
        parts.pop()
    return "/".join(parts)


def is_test(relative):
    return any(part in TEST_PARTS for part in relative.parts[:-1])


def check(src):
    problems = []
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp", ".c"}:
            continue
        relative = path.relative_to(src)
        here = library_of(relative)
        if relative.parts[0] not in RANK and len(relative.parts) > 1:
            problems.append(f"{relative}: folder {relative.parts[0]} is not in the layer list")
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            target_path = pathlib.PurePosixPath(target)
            if not (src / target_path).exists():
                continue  # a system or generated header
            there = library_of(target_path)
            if is_test(target_path) and target_path.parts[0] != "base":
                own = here == there and is_test(relative)
                if not own:
                    problems.append(f"{relative}: includes {target}, another folder's test helper")
                continue
            if is_test(relative):
                continue
            if here != there:
                edges.setdefault(here or "main.cpp", set()).add(there or "main.cpp")
            if RANK[there] > RANK[here]:
                problems.append(f"{relative}: includes {target}, from {there} above {here or 'main.cpp'}")
    problems += circles(edges)
    return edges, problems


def circles(edges):
    """Every circle the folder graph holds, one message each."""
    found, state, stack = [], {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                found.append("circle: " + " -> ".join(stack[stack.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return found


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    edges, problems = check(src)
    print("layers, from the top (each includes only what is below it):")
    for name in reversed(LAYERS):
        label = name or "main.cpp"
        below = sorted(edges.get(label, ()), key=lambda other: -RANK.get(other if other != "main.cpp" else "", 0))
        print(f"  {label:17} -> {', '.join(below) if below else '(nothing)'}")
    for problem in problems:
        print("check_layers: " + problem)
    print(f"check_layers: {len(problems)} finding(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
