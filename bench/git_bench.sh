#!/usr/bin/env bash
# Times the git history commands on a generated repository against the git
# command line, in one run, and prints the ratios the commands must meet:
#   get_loc_diff          vs  git log --first-parent --numstat   (goal <= 0.6)
#   get_commit_activity   vs  get_loc_diff                       (goal <= 1.0)
#   peak memory of get_commit_activity and get_loc_diff          (goal <= 400 MiB)
#   naive tree counting   vs  memoised, on a prefix of the history
# plus peak memory, and checks that the fast and plain paths agree; then
# the history cache, each command in processes of its own:
#   warm (cache filled)        vs  cold (empty cache)        (goal <= 0.02)
#   after 10 new commits       vs  cold                      (goal <= 0.10)
#   cold                       vs  the reference binary      (goal <= 1.10)
# and the size of the cache entry.
#
# Usage: bench/git_bench.sh            (build first: scripts/build.sh)
# Environment: TALLYRA (binary, default build/tallyra), BENCH_DIR (default
# build/bench-git; the generated repositories are kept there and reused),
# COMMITS (first-parent commits of the generated history; several, as in the
# default "10000 25000", run the whole bench once per size), FILES (5000),
# PREFIX (commits of the naive run, 400),
# RUNS (timed runs of each command, default 3; the median is printed),
# REFERENCE (a binary built from the code to compare cold runs with; default:
# this binary with the cache off), ONLY=cache (skip the first part),
# ONLY=memory (only the two cold peak-memory rows and the time they take:
# for histories too long to run the whole bench on).
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${TALLYRA:-build/tallyra}")
work=${BENCH_DIR:-build/bench-git}
read -r -a commit_sizes <<<"${COMMITS:-10000 25000}"
if ((${#commit_sizes[@]} > 1)); then
  status=0
  for size in "${commit_sizes[@]}"; do
    echo "== a history of $size first-parent commits"
    COMMITS=$size bash bench/git_bench.sh || status=1
    echo
  done
  exit $status
fi
commits=${commit_sizes[0]}
files=${FILES:-5000}
prefix=${PREFIX:-400}
runs=${RUNS:-3}
mkdir -p "$work"
work=$(realpath "$work")
repo=$work/history-$commits-$files.git
export GIT_CONFIG_NOSYSTEM=1 HOME=$work/home
# Everything up to the cache section measures computing, not the cache.
export TALLYRA_HISTORY_CACHE=0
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
# seconds) and $rss (largest peak resident set, MiB). $before_each, when
# set, is run (untimed) before each run.
before_each=
median_of() {
  local name=$1; shift 2
  local times=() peak=0 out
  for ((i = 0; i < runs; i++)); do
    [[ -n $before_each ]] && $before_each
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
status=0
check() {
  if cmp -s "$2" "$3"; then echo "same answers: $1"; else echo "DIFFERENT answers: $1"; status=1; fi
}

if [[ ${ONLY:-} == memory ]]; then
  median_of "get_loc_diff" -- "$binary" invoke get_loc_diff "$(args "$repo")"
  diff_rss=$rss
  median_of "get_commit_activity" -- "$binary" invoke get_commit_activity "$(args "$repo")"
  echo
  echo "peak memory, get_commit_activity:        $rss MiB  (goal <= 400)"
  echo "peak memory, get_loc_diff:               $diff_rss MiB  (goal <= 400)"
  exit 0
fi

if [[ ${ONLY:-} != cache ]]; then

median_of "git log --first-parent --numstat" -- git -C "$repo" log --first-parent --diff-merges=first-parent \
  --no-renames --numstat main
git_wall=$wall
median_of "get_loc_diff" -- "$binary" invoke get_loc_diff "$(args "$repo")"
diff_wall=$wall
diff_rss=$rss
median_of "get_loc_diff, one thread" -- env TALLYRA_HISTORY_THREADS=1 "$binary" invoke get_loc_diff "$(args "$repo")"
diff_one=$wall
median_of "get_commit_activity" -- "$binary" invoke get_commit_activity "$(args "$repo")"
activity_wall=$wall
activity_rss=$rss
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
echo "get_loc_diff / git log:                  $(ratio "$diff_wall" "$git_wall")  (goal <= 0.60)"
echo "get_loc_diff one thread / git log:       $(ratio "$diff_one" "$git_wall")"
echo "get_commit_activity / get_loc_diff:      $(ratio "$activity_wall" "$diff_wall")  (goal <= 1.00)"
echo "peak memory, get_commit_activity:        $activity_rss MiB  (goal <= 400)"
echo "peak memory, get_loc_diff:               $diff_rss MiB  (goal <= 400)"
echo "naive / memoised counting (prefix):      $(ratio "$naive_wall" "$memo_wall")"

# The answers must not depend on the path taken.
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
fi

# The history cache. A second repository shares the objects and has two
# branches: base (the generated history) and main (10 more commits on it).
echo
moved=$work/moved-$commits-$files.git
if [[ ! -f $moved/ready ]]; then
  rm -rf "$moved"
  git init -q --bare "$moved"
  echo "$repo/objects" > "$moved/objects/info/alternates"
  base_id=$(git -C "$repo" rev-parse main)
  git -C "$moved" update-ref refs/heads/base "$base_id"
  paths=$(git -C "$repo" ls-tree -r --name-only main | awk '/\.(py|go|c)$/ && n++ < 10')
  {
    i=0
    for path in $paths; do
      i=$((i + 1))
      echo "commit refs/heads/main"
      echo "committer Bench <bench@example.com> $((1900000000 + i * 3600)) +0000"
      message="commit $i"
      echo "data ${#message}"; echo "$message"
      [[ $i -eq 1 ]] && echo "from $base_id"
      echo "M 100644 inline $path"
      content=$(git -C "$repo" cat-file -p "main:$path"; printf 'added %d\n' $i)
      echo "data $(printf '%s\n' "$content" | wc -c)"; printf '%s\n' "$content"
    done
  } | git -C "$moved" fast-import --quiet
  touch "$moved/ready"
fi
reference=${REFERENCE:-}
cache=$work/cache
export XDG_CACHE_HOME=$cache
empty_cache() { rm -rf "$cache"; }
filled_for_base() {
  rm -rf "$cache"; cp -a "$work/cache-base" "$cache"
  git -C "$moved" symbolic-ref HEAD refs/heads/main
}
git -C "$moved" symbolic-ref HEAD refs/heads/base
rm -rf "$cache"
for command in get_contributor_count get_loc_diff get_contributors_dashboard_data get_commit_activity \
  get_loc_evolution; do
  TALLYRA_HISTORY_CACHE=1 "$binary" invoke $command "$(args "$moved")" >/dev/null
done
rm -rf "$work/cache-base"; cp -a "$cache" "$work/cache-base"
git -C "$moved" symbolic-ref HEAD refs/heads/base

# A warm call in a new process cannot take less than starting the program
# (loading its libraries) and libgit2's own start: the floor of warm/cold.
median_of "start-up only (get_all_languages)" -- "$binary" invoke get_all_languages
startup=$wall
echo
printf '%-44s %10s %10s %10s %10s   %s\n' "" "today" "cold" "warm" "+10" "warm/cold +10/cold cold/today"
for command in get_contributor_count get_loc_diff get_contributors_dashboard_data get_commit_activity \
  get_loc_evolution; do
  if [[ -n $reference ]]; then
    median_of "$command, reference binary" -- "$reference" invoke $command "$(args "$repo")" >/dev/null
  else
    median_of "$command, cache off" -- "$binary" invoke $command "$(args "$repo")" >/dev/null
  fi
  today=$wall
  before_each=empty_cache
  median_of "$command, cold" -- env TALLYRA_HISTORY_CACHE=1 "$binary" invoke $command "$(args "$repo")" >/dev/null
  cold=$wall
  before_each=
  median_of "$command, warm" -- env TALLYRA_HISTORY_CACHE=1 "$binary" invoke $command "$(args "$repo")" >/dev/null
  warm=$wall
  before_each=filled_for_base
  median_of "$command, +10" -- env TALLYRA_HISTORY_CACHE=1 "$binary" invoke $command "$(args "$moved")" >/dev/null
  more=$wall
  before_each=
  git -C "$moved" symbolic-ref HEAD refs/heads/base
  printf '%-44s %9.2fs %9.2fs %9.2fs %9.2fs   %9s %8s %11s\n' "$command" "$today" "$cold" "$warm" "$more" \
    "$(ratio "$warm" "$cold")" "$(ratio "$more" "$cold")" "$(ratio "$cold" "$today")"
  echo "  $command: start-up / cold $(ratio "$startup" "$cold") (the least warm/cold can be)"
done
TALLYRA_HISTORY_CACHE=1 "$binary" invoke get_commit_activity "$(args "$repo")" >/dev/null
TALLYRA_HISTORY_CACHE=1 "$binary" invoke get_loc_evolution "$(args "$repo")" >/dev/null
echo "cache entry with every part, $(git -C "$repo" rev-list --first-parent --count main) commits:" \
  "$(du -k "$cache"/tallyra/history/*.idx | awk '{s += $1} END {print s}') KiB"
TALLYRA_HISTORY_CACHE=0 "$binary" invoke get_commit_activity "$(args "$moved")" >"$work/uncached.json"
TALLYRA_HISTORY_CACHE=1 "$binary" invoke get_commit_activity "$(args "$moved")" >"$work/cached.json"
check "get_commit_activity from the cache vs without (+10)" "$work/uncached.json" "$work/cached.json"
exit $status
