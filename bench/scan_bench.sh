#!/usr/bin/env bash
# Times `tallyra invoke scan_directory` on a large tree of real-looking sources
# against cloc, ohcount and the reading floor (cat of the very files the scan
# counts, warm page cache), all in one run, and prints medians, ratios and peak
# memory. The tree (>= 50,000 files, >= 500 MB, several languages, a git
# repository with nested .gitignore files) is generated once and reused.
#
# Usage: bench/scan_bench.sh            (after scripts/build.sh)
# Environment: SCAN_TREE (default /work/bench-data/scan-tree), RUNS (5),
#              SLOW_RUNS (1, for cloc and ohcount), SKIP_OHCOUNT=1.
# Goals: >= 20x faster than cloc, <= 1.5x the reading floor, peak < 200 MB.
set -euo pipefail
cd "$(dirname "$0")/.."

tree=${SCAN_TREE:-/work/bench-data/scan-tree}
runs=${RUNS:-5}
slow_runs=${SLOW_RUNS:-1}
binary=build/tallyra
[[ -x $binary ]] || { echo "scan_bench: build first (scripts/build.sh)" >&2; exit 1; }

missing=()
command -v cloc >/dev/null || missing+=(cloc)
command -v ohcount >/dev/null || missing+=(ohcount)
[[ -x /usr/bin/time ]] || missing+=(time)
command -v python3 >/dev/null || missing+=(python3)
if ((${#missing[@]})); then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if [[ ! -f $tree/.git/HEAD ]]; then
  mkdir -p "$(dirname "$tree")"
  python3 bench/make_scan_tree.py "$tree"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The scan reads its settings from the store: give it a store of its own, so
# the defaults apply and the user's settings are neither used nor touched.
export XDG_CONFIG_HOME="$work/config"
args="{\"path\": \"$tree\"}"

# The files the scan counts are the files every other tool gets.
"$binary" invoke scan_directory "$args" > "$work/scan.json"
python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
records = json.load(open(os.path.join(work, "scan.json")))
paths = [r["path"] for r in records]
with open(os.path.join(work, "list0"), "w") as f:
    f.write("".join(p + "\0" for p in paths))
with open(os.path.join(work, "list"), "w") as f:
    f.write("".join(p + "\n" for p in paths))
size = sum(os.path.getsize(p) for p in paths)
languages = len({r["language"] for r in records})
print(f"tree: {len(paths)} counted files, {size / 2**20:.0f} MB, {languages} languages, "
      f"{sum(r['lines'] for r in records)} lines")
PY
xargs -0 cat < "$work/list0" > /dev/null  # warm the page cache

# measure NAME RUNS COMMAND...: median wall seconds and the largest peak RSS.
declare -A wall peak
measure() {
  local name=$1 count=$2; shift 2
  local times=() rss=0
  for ((i = 0; i < count; i++)); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null 2> "$work/stderr" || true
    read -r seconds kilobytes < <(tail -n 1 "$work/time")
    times+=("$seconds")
    ((kilobytes > rss)) && rss=$kilobytes
  done
  wall[$name]=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  peak[$name]=$((rss / 1024))
  printf '%-10s median %7.2f s  (runs: %s)  peak %4d MB\n' "$name" "${wall[$name]}" "${times[*]}" "${peak[$name]}"
}

measure tallyra "$runs" "$binary" invoke scan_directory "$args"
measure cat "$runs" sh -c "xargs -0 cat < '$work/list0'"
measure cloc "$slow_runs" cloc --quiet --list-file="$work/list"
if [[ ${SKIP_OHCOUNT:-0} != 1 ]]; then
  measure ohcount "$slow_runs" sh -c "xargs -0 ohcount -s < '$work/list0'"
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "cloc / tallyra:    $(ratio "${wall[cloc]}" "${wall[tallyra]}")x faster (goal >= 20)"
[[ -n ${wall[ohcount]:-} ]] && echo "ohcount / tallyra: $(ratio "${wall[ohcount]}" "${wall[tallyra]}")x faster"
echo "tallyra / cat:     $(ratio "${wall[tallyra]}" "${wall[cat]}") of the reading floor (goal <= 1.5)"
echo "tallyra peak:      ${peak[tallyra]} MB (goal < 200)"
