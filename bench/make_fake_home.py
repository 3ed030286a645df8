#!/usr/bin/env python3
"""Builds a fake home folder for the auto-scan benchmark: FOLDERS folders over
several top-level subfolders, REPOS of them git repositories with one commit by
the configured user. Deterministic. Usage: make_fake_home.py HOME FOLDERS REPOS"""
import os
import random
import shutil
import subprocess
import sys

home, folders, repos = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(7)
os.makedirs(home, exist_ok=True)
with open(os.path.join(home, ".gitconfig"), "w") as f:
    f.write("[user]\n\temail = Bench.User@Example.com\n\tname = Bench User\n")

template = os.path.join(home, ".template-repo")
env = dict(os.environ, HOME=home, GIT_CONFIG_NOSYSTEM="1",
           GIT_AUTHOR_DATE="2024-01-01T00:00:00Z", GIT_COMMITTER_DATE="2024-01-01T00:00:00Z")
subprocess.run(["git", "init", "-q", "-b", "main", template], check=True, env=env)
with open(os.path.join(template, "a.txt"), "w") as f:
    f.write("a\n")
subprocess.run(["git", "-C", template, "add", "."], check=True, env=env)
subprocess.run(["git", "-C", template, "commit", "-q", "-m", "one"], check=True, env=env)

tops = [os.path.join(home, name) for name in
        ["code", "work", "Documents", "Downloads", ".config", ".local", "src", "archive",
         "projects", "music", "photos", "games", "tmp", "notes", "misc", "clients"]]
made = [t for t in tops]
for t in tops:
    os.makedirs(t, exist_ok=True)
count = len(tops)
# Grow a random tree: each new folder goes under a random existing one.
while count < folders:
    parent = random.choice(made[-2000:] if random.random() < 0.7 else made)
    path = os.path.join(parent, "d%d" % count)
    os.mkdir(path)
    made.append(path)
    count += 1

# Repositories at folders that have no repository above them.
chosen = sorted(random.sample(made[len(tops):], repos * 3))
placed = []
for path in chosen:
    if len(placed) == repos:
        break
    if any(path.startswith(p + os.sep) or p.startswith(path + os.sep) for p in placed):
        continue
    shutil.copytree(os.path.join(template, ".git"), os.path.join(path, ".git"))
    placed.append(path)
shutil.rmtree(template)
print("fake home: %d folders, %d repositories" % (count, len(placed)))
