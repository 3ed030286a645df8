#!/usr/bin/env python3
"""Writes a `git fast-import` stream of a synthetic but realistic history.

Deterministic for a given seed: a first-parent chain of COMMITS commits on
main, every MERGE_EVERY-th of them a --no-ff merge of a short side line; a
tree that grows from a few hundred to about FILES files spread over a few
hundred folders in several languages; each commit edits, adds, deletes or
moves a few files. LANGUAGES "wide" adds six more code languages (15 in all
instead of 9) for views that show one series per language.
Usage: git_history_gen.py [COMMITS] [FILES] [LANGUAGES] | git fast-import
"""
import random
import sys

COMMITS = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
FILES = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
LANGUAGES = sys.argv[3] if len(sys.argv) > 3 else "base"
MERGE_EVERY = 40
SEED = 20240101

rng = random.Random(SEED)
out = sys.stdout.buffer

EXTENSIONS = [("py", 18), ("go", 10), ("c", 8), ("h", 6), ("ts", 12), ("js", 8), ("rs", 8),
              ("java", 6), ("md", 5), ("json", 4), ("yaml", 3), ("sh", 3), ("css", 3), ("txt", 2),
              ("png", 1)]
if LANGUAGES == "wide":
    EXTENSIONS += [("kt", 4), ("rb", 4), ("php", 4), ("swift", 3), ("cpp", 5), ("cs", 3)]
elif LANGUAGES != "base":
    sys.exit(f"unknown language set {LANGUAGES!r} (base or wide)")
EXT_NAMES = [e for e, w in EXTENSIONS for _ in range(w)]
TOP = ["src", "lib", "tests", "tools", "docs", "web", "services", "pkg", "internal", "scripts"]
WORDS = ["value", "count", "index", "buffer", "result", "state", "config", "node", "item", "entry",
         "offset", "limit", "cache", "token", "parser", "writer", "reader", "handle", "table", "queue"]
AUTHORS = [(f"Dev {i:02d}", f"dev{i:02d}@example.com") for i in range(30)]

folders = []
for top in TOP:
    for a in range(rng.randint(5, 9)):
        mid = f"{top}/{rng.choice(WORDS)}_{a}"
        folders.append(mid)
        for b in range(rng.randint(2, 5)):
            folders.append(f"{mid}/{rng.choice(WORDS)}{b}")

def line():
    kind = rng.random()
    w = rng.choice(WORDS)
    if kind < 0.1:
        return ""
    if kind < 0.2:
        return f"    # {w} {rng.choice(WORDS)} {rng.randint(0, 999)}"
    return f"    {w}_{rng.randint(0, 99)} = {rng.choice(WORDS)}({rng.randint(0, 9999)}, {w})"

def binary_content():
    return bytes(rng.randrange(256) for _ in range(rng.randint(200, 2000)))

files = {}   # path -> list of lines, or bytes for binary files
marks = {}   # path -> blob mark of its current content
next_mark = 1
used_names = set()

def new_path():
    while True:
        path = f"{rng.choice(folders)}/{rng.choice(WORDS)}_{rng.randint(0, 99999)}.{rng.choice(EXT_NAMES)}"
        if path not in used_names:
            used_names.add(path)
            return path

def emit_blob(content):
    global next_mark
    data = content if isinstance(content, bytes) else ("\n".join(content) + "\n").encode()
    mark = next_mark
    next_mark += 1
    out.write(b"blob\nmark :%d\ndata %d\n" % (mark, len(data)))
    out.write(data)
    out.write(b"\n")
    return mark

def new_file(changes):
    path = new_path()
    if path.endswith(".png"):
        files[path] = binary_content()
    else:
        files[path] = [line() for _ in range(rng.randint(10, 300))]
    marks[path] = emit_blob(files[path])
    changes.append(("M", path))

def edit_file(changes):
    path = rng.choice(list(files))
    content = files[path]
    if isinstance(content, bytes):
        files[path] = binary_content()
    else:
        for _ in range(rng.randint(1, 4)):
            at = rng.randint(0, len(content))
            action = rng.random()
            if action < 0.4:
                content[at:at] = [line() for _ in range(rng.randint(1, 20))]
            elif action < 0.7 and content:
                del content[at:at + rng.randint(1, 8)]
            elif content:
                for k in range(at, min(len(content), at + rng.randint(1, 6))):
                    content[k] = line()
    marks[path] = emit_blob(files[path])
    changes.append(("M", path))

def delete_file(changes):
    path = rng.choice(list(files))
    del files[path], marks[path]
    changes.append(("D", path))

def move_file(changes):
    path = rng.choice(list(files))
    target = new_path()
    files[target] = files.pop(path)
    marks[target] = marks.pop(path)
    changes.append(("D", path))
    changes.append(("M", target))

def random_changes(grow):
    changes = []
    if rng.random() < grow:
        new_file(changes)
    for _ in range(rng.choice([1, 1, 1, 2, 2, 3, 5])):
        edit_file(changes)
    r = rng.random()
    if r < 0.02 and len(files) > 100:
        delete_file(changes)
    elif r < 0.03:
        move_file(changes)
    return changes

clock = 1420070400  # 2015-01-01
commit_mark = {}

def emit_commit(ref, mark, changes, message, parents):
    global clock
    clock += rng.randint(300, 20000)
    name, email = AUTHORS[min(int(rng.paretovariate(1.2)) - 1, len(AUTHORS) - 1)]
    zone = rng.choice(["+0000", "+0100", "+0200", "-0500", "-0800", "+0530"])
    msg = message.encode()
    out.write(b"commit %s\nmark :%d\n" % (ref.encode(), mark))
    out.write(f"author {name} <{email}> {clock} {zone}\n".encode())
    out.write(f"committer {name} <{email}> {clock} {zone}\n".encode())
    out.write(b"data %d\n%s\n" % (len(msg), msg))
    if parents:
        out.write(b"from :%d\n" % parents[0])
        for other in parents[1:]:
            out.write(b"merge :%d\n" % other)
    # The state at the end of the commit decides: a file edited and then
    # moved or deleted in the same commit is only deleted.
    final = {path: ("M" if path in files else "D") for _, path in changes}
    for path, kind in sorted(final.items()):
        if kind == "M":
            mode = b"100755" if path.endswith(".sh") else b"100644"
            out.write(b"M %s :%d %s\n" % (mode, marks[path], path.encode()))
        else:
            out.write(b"D %s\n" % path.encode())
    out.write(b"\n")

START_FILES = 400
changes = []
for _ in range(START_FILES):
    new_file(changes)
main_mark = next_mark
next_mark += 1
emit_commit("refs/heads/main", main_mark, changes, "initial import", [])

grow = (FILES - START_FILES) * 1.05 / COMMITS
made = 1
while made < COMMITS:
    if made % MERGE_EVERY == 0:
        # A side line of two or three commits, merged without fast-forward.
        side_tip = main_mark
        merged = []
        for k in range(rng.randint(2, 3)):
            change = random_changes(grow)
            merged += change
            mark = next_mark
            next_mark += 1
            emit_commit("refs/heads/side", mark, change, f"side work {made}.{k}", [side_tip])
            side_tip = mark
        mark = next_mark
        next_mark += 1
        emit_commit("refs/heads/main", mark, merged, f"merge side {made}", [main_mark, side_tip])
    else:
        mark = next_mark
        next_mark += 1
        emit_commit("refs/heads/main", mark, random_changes(grow), f"change {made}", [main_mark])
    main_mark = mark
    made += 1

out.write(b"reset refs/heads/side\nfrom 0000000000000000000000000000000000000000\n\n")
sys.stderr.write(f"generated {made} first-parent commits, {len(files)} files in the last tree\n")
