#!/usr/bin/env bash
# Peak memory and time of get_loc_diff on one large text file rewritten by
# half (short lines: every other line, or the later half), against
# `git log --numstat` on the same repository in the same run:
#   peak memory of get_loc_diff                    (goal <= 1 GiB at 50 MB)
#   time of get_loc_diff  vs  git log --numstat    (printed as a ratio)
# and checks that both count the same lines.
#
# Usage: bench/big_blob_bench.sh       (build first: scripts/build.sh)
# Environment: TALLYRA (binary, default build/tallyra), BENCH_DIR (default
# build/bench-big-blob; generated repositories are kept there and reused),
# SIZES (megabytes of the file, default "50 100").
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${TALLYRA:-build/tallyra}")
work=${BENCH_DIR:-build/bench-big-blob}
sizes=${SIZES:-50 100}
mkdir -p "$work"
work=$(realpath "$work")
export TALLYRA_HISTORY_CACHE=0 GIT_CONFIG_NOSYSTEM=1 HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

generate() {  # repo megabytes shape
  python3 - "$@" <<'PY'
import os, subprocess, sys
path, megabytes, shape = sys.argv[1], int(sys.argv[2]), sys.argv[3]
lines = megabytes * 1000000 // 8
env = dict(os.environ, GIT_AUTHOR_NAME="A", GIT_AUTHOR_EMAIL="a@example.com",
           GIT_COMMITTER_NAME="A", GIT_COMMITTER_EMAIL="a@example.com")
def commit(text, date):
    with open(os.path.join(path, "big.txt"), "w") as out:
        out.write(text)
    env["GIT_AUTHOR_DATE"] = env["GIT_COMMITTER_DATE"] = date
    for args in (["add", "."], ["commit", "-q", "-m", date]):
        subprocess.run(["git", "-C", path, *args], check=True, env=env)
subprocess.run(["git", "init", "-q", "-b", "main", path], check=True)
commit("".join("%07d\n" % n for n in range(lines)), "2024-01-01T10:00:00+00:00")
rewritten = (lambda n: n % 2 == 0) if shape == "alternate" else (lambda n: n >= lines // 2)
commit("".join(("x%06d\n" if rewritten(n) else "%07d\n") % n for n in range(lines)), "2024-01-09T10:00:00+00:00")
PY
}

# Prints "peak_kib seconds" of a command, its output in $2.
measure() {  # output command...
  local output=$1; shift
  /usr/bin/time -f "%M %e" -o "$work/time.txt" "$@" >"$output"
  cat "$work/time.txt"
}

printf '%-10s %-10s %12s %9s %12s %9s %8s\n' size shape "peak MiB" seconds "git MiB" "git s" ratio
for size in $sizes; do
  for shape in alternate half; do
    repo=$work/$shape-$size
    if [[ ! -f $repo/.generated ]]; then
      rm -rf "$repo"
      generate "$repo" "$size" "$shape"
      touch "$repo/.generated"
    fi
    read -r peak seconds < <(measure "$work/ours.json" "$binary" invoke get_loc_diff "{\"path\": \"$repo\"}")
    read -r git_peak git_seconds < <(measure "$work/git.txt" git -C "$repo" log --first-parent --numstat --format=)
    python3 - "$work/ours.json" "$work/git.txt" <<'PY'
import json, sys
ours = json.load(open(sys.argv[1]))
added = sum(week[0] for week in ours.values()); deleted = sum(week[1] for week in ours.values())
git = [line.split("\t") for line in open(sys.argv[2]) if line.strip()]
git_added = sum(int(row[0]) for row in git); git_deleted = sum(int(row[1]) for row in git)
if (added, deleted) != (git_added, git_deleted):
    sys.exit(f"big_blob_bench: counts differ: {added}/{deleted} against git's {git_added}/{git_deleted}")
PY
    printf '%-10s %-10s %12d %9.2f %12d %9.2f %8.2f\n' "${size}MB" "$shape" $((peak / 1024)) "$seconds" \
      $((git_peak / 1024)) "$git_seconds" "$(python3 -c "print($seconds / max($git_seconds, 0.01))")"
  done
done
