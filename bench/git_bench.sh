#!/usr/bin/env bash
# Times the git history commands on a generated repository against the git
# command line, in one run, and prints the ratios the commands must meet:
#   get_loc_diff          vs  git log --first-parent --numstat   (goal <= 1.3)
#   get_commit_activity   vs  get_loc_diff                       (goal <= 3)
#   naive tree counting   vs  memoised, on a prefix of the history
# plus peak memory, and checks that the fast and plain paths agree.
#
# Usage: bench/git_bench.sh            (build first: scripts/build.sh)
# Environment: TALLYRA (binary, default build/tallyra), BENCH_DIR (default
# build/bench-git; the generated repository is kept there and reused),
# COMMITS (20000), FILES (5000), PREFIX (commits of the naive run, 400),
# RUNS (timed runs of each command, default 3; the median is printed).
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${TALLYRA:-build/tallyra}")
work=${BENCH_DIR:-build/bench-git}
commits=${COMMITS:-20000}
files=${FILES:-5000}
prefix=${PREFIX:-400}
runs=${RUNS:-3}
mkdir -p "$work"
work=$(realpath "$work")
repo=$work/history-$commits-$files.git
export GIT_CONFIG_NOSYSTEM=1 HOME=$work/home
mkdir -p "$HOME"

install_missing() {
  local SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  echo "git_bench: installing $*"
  $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}
[[ -x /usr/bin/time ]] || install_missing time
command -v python3 >/dev/null || install_missing python3

if [[ ! -f $repo/generated ]]; then
  echo "git_bench: generating $commits commits, about $files files (once; kept in $repo)"
  rm -rf "$repo"
  git init -q --bare "$repo"
  python3 bench/git_history_gen.py "$commits" "$files" | git -C "$repo" fast-import --quiet
  git -C "$repo" symbolic-ref HEAD refs/heads/main
  # Pack it the way gc packs a real repository (deep delta chains included).
  git -C "$repo" repack -adfq --window=10 --depth=50
  touch "$repo/generated"
fi

# The first $prefix first-parent commits, sharing the objects.
short=$work/prefix-$prefix.git
rm -rf "$short"
git init -q --bare "$short"
echo "$repo/objects" > "$short/objects/info/alternates"
git -C "$repo" rev-list --first-parent --reverse main | sed -n "${prefix}p" > "$short/HEAD"

args() { printf '{"path":"%s"}' "$1"; }

# median_of NAME -- COMMAND...: runs it $runs times; sets $wall (median
# seconds) and $rss (largest peak resident set, MiB).
median_of() {
  local name=$1; shift 2
  local times=() peak=0 out
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -o "$work/time.txt" -f "%e %M" "$@" >/dev/null 2>&1
    out=$(tail -1 "$work/time.txt")
    times+=("${out% *}")
    ((${out#* } > peak)) && peak=${out#* }
  done
  wall=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  rss=$((peak / 1024))
  printf '%-44s %8.2f s %8d MiB\n' "$name" "$wall" "$rss"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "repository: $(git -C "$repo" rev-list --first-parent --count main) first-parent commits," \
  "$(git -C "$repo" rev-list --count --merges main) merges, $(git -C "$repo" ls-tree -r main | wc -l) files," \
  "$(du -sm "$repo/objects" | cut -f1) MiB packed; $(nproc) processors"
echo

# Warm the page cache.
git -C "$repo" cat-file --batch-all-objects --batch-check >/dev/null

median_of "git log --first-parent --numstat" -- git -C "$repo" log --first-parent --diff-merges=first-parent \
  --no-renames --numstat main
git_wall=$wall
median_of "get_loc_diff" -- "$binary" invoke get_loc_diff "$(args "$repo")"
diff_wall=$wall
median_of "get_loc_diff, one thread" -- env TALLYRA_HISTORY_THREADS=1 "$binary" invoke get_loc_diff "$(args "$repo")"
diff_one=$wall
median_of "get_commit_activity" -- "$binary" invoke get_commit_activity "$(args "$repo")"
activity_wall=$wall
median_of "get_contributors_dashboard_data" -- "$binary" invoke get_contributors_dashboard_data "$(args "$repo")"
median_of "get_loc_evolution" -- "$binary" invoke get_loc_evolution "$(args "$repo")"
echo
median_of "get_commit_activity, prefix of $prefix" -- "$binary" invoke get_commit_activity "$(args "$short")"
memo_wall=$wall
median_of "get_commit_activity, prefix, naive counting" -- env TALLYRA_NAIVE_TREE_COUNT=1 "$binary" invoke \
  get_commit_activity "$(args "$short")"
naive_wall=$wall
median_of "get_loc_diff, prefix, libgit2 tree diff" -- env TALLYRA_LIBRARY_DIFF=1 "$binary" invoke get_loc_diff \
  "$(args "$short")"
echo
echo "get_loc_diff / git log:                  $(ratio "$diff_wall" "$git_wall")  (goal <= 1.30)"
echo "get_loc_diff one thread / git log:       $(ratio "$diff_one" "$git_wall")"
echo "get_commit_activity / get_loc_diff:      $(ratio "$activity_wall" "$diff_wall")  (goal <= 3.00)"
echo "naive / memoised counting (prefix):      $(ratio "$naive_wall" "$memo_wall")"

# The answers must not depend on the path taken.
check() {
  if cmp -s "$2" "$3"; then echo "same answers: $1"; else echo "DIFFERENT answers: $1"; status=1; fi
}
status=0
"$binary" invoke get_commit_activity "$(args "$short")" >"$work/memo.json"
TALLYRA_NAIVE_TREE_COUNT=1 TALLYRA_LIBRARY_DIFF=1 "$binary" invoke get_commit_activity "$(args "$short")" >"$work/naive.json"
check "memoised + pruned diff vs naive + libgit2 diff (prefix)" "$work/memo.json" "$work/naive.json"
for command in get_loc_evolution get_contributors_dashboard_data; do
  "$binary" invoke $command "$(args "$short")" >"$work/memo.json"
  TALLYRA_NAIVE_TREE_COUNT=1 TALLYRA_LIBRARY_DIFF=1 "$binary" invoke $command "$(args "$short")" >"$work/naive.json"
  check "$command, fast vs plain paths (prefix)" "$work/memo.json" "$work/naive.json"
done
TALLYRA_HISTORY_THREADS=1 "$binary" invoke get_loc_diff "$(args "$repo")" >"$work/one.json"
"$binary" invoke get_loc_diff "$(args "$repo")" >"$work/many.json"
check "get_loc_diff on one thread vs several" "$work/one.json" "$work/many.json"
ours=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(sum(v[0] for v in d.values()), sum(v[1] for v in d.values()))' "$work/many.json")
theirs=$(git -C "$repo" log --first-parent --diff-merges=first-parent --no-renames --numstat --format= main |
  awk '$1 ~ /^[0-9]+$/ {a += $1; d += $2} END {print a, d}')
echo "lines added and deleted: get_loc_diff $ours, git log $theirs"
exit $status
