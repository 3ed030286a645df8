#!/usr/bin/env python3
"""Builds a large, realistic source tree for the scan benchmark.

Source files are taken from the machine itself (system headers, the Python
standard library, Node packages, shell and SQL files) and laid out as a
monorepo of packages: a git repository with nested .gitignore files, ignored
build and generated folders, and node_modules folders. Deterministic for a
given machine. Usage: make_scan_tree.py DEST [MIN_FILES] [MIN_MEGABYTES]
"""
import os
import random
import shutil
import subprocess
import sys

SEED_ROOTS = ["/usr/include", "/usr/lib/python3", "/usr/lib/python3.11", "/usr/lib/node_modules",
              "/usr/share/nodejs", "/usr/share/cmake-3.25", "/usr/share/doc", "/usr/src", "/usr/share/perl5",
              "/usr/share/bash-completion", "/etc"]
EXTENSIONS = {"h", "c", "hpp", "hh", "cc", "cpp", "py", "js", "ts", "tsx", "jsx", "json", "md", "sh", "bash",
              "rb", "go", "rs", "java", "css", "scss", "html", "xml", "yaml", "yml", "toml", "sql", "lua", "tex",
              "rst", "php", "kt", "swift", "cs"}
FILES_PER_FOLDER = 28


def seed_files():
    seen, seeds = set(), []
    for root in SEED_ROOTS:
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            for name in sorted(files):
                ext = name.rsplit(".", 1)[-1].lower() if "." in name else ""
                path = os.path.join(folder, name)
                if ext not in EXTENSIONS or os.path.islink(path):
                    continue
                try:
                    size = os.path.getsize(path)
                    if not 400 <= size <= 400_000:
                        continue
                    with open(path, "rb") as f:
                        data = f.read()
                    data.decode("utf-8")
                except (OSError, UnicodeDecodeError):
                    continue
                key = (name, size)
                if key in seen:
                    continue
                seen.add(key)
                seeds.append((path, name, size))
    return seeds


def main():
    dest = sys.argv[1]
    min_files = int(sys.argv[2]) if len(sys.argv) > 2 else 55_000
    min_bytes = (int(sys.argv[3]) if len(sys.argv) > 3 else 530) * 1024 * 1024
    rng = random.Random(7)
    seeds = seed_files()
    rng.shuffle(seeds)
    if not seeds:
        sys.exit("no seed files found")
    print(f"make_scan_tree: {len(seeds)} seed files, {sum(s[2] for s in seeds) >> 20} MB", flush=True)

    tmp = dest + ".partial"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    subprocess.run(["git", "init", "-q", tmp], check=True)
    with open(os.path.join(tmp, ".git/info/exclude"), "a") as f:
        f.write("*.swp\n")
    with open(os.path.join(tmp, ".gitignore"), "w") as f:
        f.write("# build outputs\nbuild/\n*.o\n*.tmp\n/dist/\ncoverage/\n")

    counted_files = counted_bytes = 0
    next_seed = 0

    def place(folder, count, counted):
        nonlocal next_seed, counted_files, counted_bytes
        os.makedirs(folder, exist_ok=True)
        used = set()
        for _ in range(count):
            path, name, size = seeds[next_seed % len(seeds)]
            next_seed += 1
            if name in used:
                name = f"{len(used)}_{name}"
            used.add(name)
            shutil.copyfile(path, os.path.join(folder, name))
            if counted:
                counted_files += 1
                counted_bytes += size

    package = 0
    while counted_files < min_files or counted_bytes < min_bytes:
        pkg = os.path.join(tmp, "packages", f"pkg{package:03d}")
        for module in range(rng.randint(3, 6)):
            for sub in range(rng.randint(2, 5)):
                place(os.path.join(pkg, "src", f"module{module}", f"part{sub}"), FILES_PER_FOLDER, True)
            place(os.path.join(pkg, "src", f"module{module}"), 6, True)
        place(os.path.join(pkg, "docs"), 5, True)
        place(os.path.join(pkg, "build", "release"), 10, False)          # root .gitignore
        place(os.path.join(pkg, "node_modules", "dep", "src"), 10, False)  # default exclusions
        if package % 3 == 0:
            with open(os.path.join(pkg, ".gitignore"), "w") as f:
                f.write("generated/\n*.log\n!keep.log\n")
            place(os.path.join(pkg, "src", "generated"), 12, False)
        package += 1
    shutil.rmtree(dest, ignore_errors=True)
    os.rename(tmp, dest)
    print(f"make_scan_tree: {package} packages, about {counted_files} counted files, "
          f"{counted_bytes >> 20} MB", flush=True)


if __name__ == "__main__":
    main()
