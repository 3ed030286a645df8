#!/usr/bin/env bash
# Times `tallyra scan` (the terminal's table) against Debian's cloc and
# sloccount on the same files, all in one run, and prints medians, ratios and
# peak memory. The files are those the scan counts in a generated tree (see
# make_scan_tree.py), hard-linked into a folder of their own, so that every
# tool gets exactly the same files and none of them has ignore rules to apply.
#
# Usage: bench/scan_cli_bench.sh            (after scripts/build.sh)
# Environment: TREE (default /work/bench-data/scan-cli-tree), FILES (6000),
#              MEGABYTES (60), RUNS (5), SLOW_RUNS (1, for cloc and sloccount).
set -euo pipefail
cd "$(dirname "$0")/.."

tree=${TREE:-/work/bench-data/scan-cli-tree}
runs=${RUNS:-5}
slow_runs=${SLOW_RUNS:-1}
binary=$PWD/build/tallyra
[[ -x $binary ]] || { echo "scan_cli_bench: build first (scripts/build.sh)" >&2; exit 1; }

missing=()
command -v cloc >/dev/null || missing+=(cloc)
command -v sloccount >/dev/null || missing+=(sloccount)
[[ -x /usr/bin/time ]] || missing+=(time)
if ((${#missing[@]})); then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The scan reads its settings from the store: give it one of its own, so the
# defaults apply and the user's settings are neither used nor touched.
export XDG_CONFIG_HOME="$work/config"

source_tree="$tree/source"
counted="$tree/counted"
if [[ ! -d $counted ]]; then
  mkdir -p "$tree"
  [[ -f $source_tree/.git/HEAD ]] || python3 bench/make_scan_tree.py "$source_tree" "${FILES:-6000}" "${MEGABYTES:-60}"
  "$binary" scan "$source_tree" --format json > "$work/records.json"
  python3 - "$source_tree" "$counted.partial" "$work/records.json" <<'PY'
import json, os, sys
source, dest, records = sys.argv[1], sys.argv[2], json.load(open(sys.argv[3]))
for record in records:
    relative = os.path.relpath(record["path"], source)
    target = os.path.join(dest, relative)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    os.link(record["path"], target)
PY
  mv "$counted.partial" "$counted"
fi

"$binary" scan "$counted" --format json > "$work/records.json"
python3 - "$work/records.json" <<'PY'
import json, os, sys
records = json.load(open(sys.argv[1]))
size = sum(os.path.getsize(r["path"]) for r in records)
code = sum(r["lines"] - r["comments"] - r["blank"] for r in records)
print(f"tree: {len(records)} files, {size / 2**20:.0f} MB, {len({r['language'] for r in records})} languages, "
      f"{code} code lines by tallyra's count")
PY
find "$counted" -type f -print0 | xargs -0 cat > /dev/null  # warm the page cache

# measure NAME RUNS COMMAND...: median wall seconds, median CPU seconds (user
# + system: steadier than wall time on a busy machine) and the largest peak RSS.
declare -A wall cpu peak
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
  local name=$1 count=$2; shift 2
  local times=() cpus=() rss=0
  for ((i = 0; i < count; i++)); do
    /usr/bin/time -f '%e %M %U %S' -o "$work/time" "$@" > "$work/$name.out" 2> "$work/stderr" ||
      { echo "scan_cli_bench: $name failed: $(tail -n 3 "$work/stderr")" >&2; exit 1; }
    read -r seconds kilobytes user system < <(tail -n 1 "$work/time")
    times+=("$seconds")
    cpus+=("$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')")
    ((kilobytes > rss)) && rss=$kilobytes
  done
  wall[$name]=$(median "${times[@]}")
  cpu[$name]=$(median "${cpus[@]}")
  peak[$name]=$((rss / 1024))
  printf '%-10s median %7.2f s wall, %7.2f s CPU  (wall runs: %s)  peak %4d MB\n' \
    "$name" "${wall[$name]}" "${cpu[$name]}" "${times[*]}" "${peak[$name]}"
}

measure tallyra "$runs" "$binary" scan "$counted"
measure cloc "$slow_runs" cloc --quiet "$counted"
mkdir -p "$work/sloccount"
measure sloccount "$slow_runs" sloccount --datadir "$work/sloccount" "$counted"

echo "code lines: tallyra $(awk '$1 == "Total" {print $5}' "$work/tallyra.out")," \
  "cloc $(awk '$1 == "SUM:" {print $5}' "$work/cloc.out")," \
  "sloccount $(awk '/Total Physical Source Lines of Code/ {gsub(",", "", $NF); print $NF}' "$work/sloccount.out")" \
  "(each tool counts by its own rules)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
for other in cloc sloccount; do
  printf '%-20s %6sx the wall time, %6sx the CPU time\n' "$other / tallyra:" \
    "$(ratio "${wall[$other]}" "${wall[tallyra]}")" "$(ratio "${cpu[$other]}" "${cpu[tallyra]}")"
done
