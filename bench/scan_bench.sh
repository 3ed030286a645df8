#!/usr/bin/env bash
# Times `tallyra invoke scan_directory` on a large tree of real-looking sources
# against cloc, ohcount and two reading floors (cat of the very files the
# scan counts, warm page cache, cat's buffer kept between files: one process,
# and the list split in two halves read by one process each, as the scan
# reads on both cores), all in one run, and prints medians of wall and CPU
# time, ratios and peak memory. The tree (>= 50,000 files,
# >= 500 MB, several languages, a git repository with nested .gitignore files)
# is generated once and reused. The scan, the floors and an optional
# reference binary are timed in turns, so a change in the machine's load
# touches them alike.
#
# Usage: bench/scan_bench.sh            (after scripts/build.sh)
# Environment: SCAN_TREE (default /work/bench-data/scan-tree), RUNS (5),
#              SLOW_RUNS (1, for cloc and ohcount), SKIP_OHCOUNT=1,
#              SKIP_CLOC=1, REFERENCE (another tallyra binary, e.g. one built
#              from earlier code, timed beside this build).
# Goals: >= 20x faster than cloc, <= 1.5x the one-process reading floor,
#        <= 1.2x the two-process reading floor, peak < 200 MB.
set -euo pipefail
cd "$(dirname "$0")/.."

tree=${SCAN_TREE:-/work/bench-data/scan-tree}
runs=${RUNS:-5}
slow_runs=${SLOW_RUNS:-1}
binary=build/tallyra
[[ -x $binary ]] || { echo "scan_bench: build first (scripts/build.sh)" >&2; exit 1; }

missing=()
[[ ${SKIP_CLOC:-0} == 1 ]] || command -v cloc >/dev/null || missing+=(cloc)
[[ ${SKIP_OHCOUNT:-0} == 1 ]] || command -v ohcount >/dev/null || missing+=(ohcount)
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
# Every other file to each half: halves alike in count and, near enough, in bytes.
for half in (0, 1):
    with open(os.path.join(work, f"half{half}"), "w") as f:
        f.write("".join(p + "\0" for p in paths[half::2]))
size = sum(os.path.getsize(p) for p in paths)
languages = len({r["language"] for r in records})
print(f"tree: {len(paths)} counted files, {size / 2**20:.0f} MB, {languages} languages, "
      f"{sum(r['lines'] for r in records)} lines")
PY
xargs -0 cat < "$work/list0" > /dev/null  # warm the page cache

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# cat frees its 128 KiB buffer after every file, and glibc hands a block that
# size back to the kernel each time (an munmap per file, costly in a virtual
# machine): kept, the floor is the reading of the files, not cat's allocator.
floor_env=(env GLIBC_TUNABLES=glibc.malloc.mmap_threshold=4194304:glibc.malloc.trim_threshold=268435456)

# time_once NAME COMMAND...: one run's wall seconds, CPU seconds (user +
# system: steadier than wall time on a busy machine) and peak RSS appended to
# the NAME's lists.
declare -A times cpus rss wall cpu peak
time_once() {
  local name=$1; shift
  /usr/bin/time -f '%e %M %U %S' -o "$work/time" "$@" > /dev/null 2> "$work/stderr" || true
  local seconds kilobytes user system
  read -r seconds kilobytes user system < <(tail -n 1 "$work/time")
  times[$name]="${times[$name]:-} $seconds"
  cpus[$name]="${cpus[$name]:-} $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')"
  ((kilobytes > ${rss[$name]:-0})) && rss[$name]=$kilobytes
  return 0
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# report NAME: the medians of its runs.
report() {
  local name=$1
  wall[$name]=$(median ${times[$name]})
  cpu[$name]=$(median ${cpus[$name]})
  peak[$name]=$((${rss[$name]} / 1024))
  printf '%-10s median %7.2f s wall, %6.2f s CPU  (wall runs:%s)  peak %4d MB\n' \
    "$name" "${wall[$name]}" "${cpu[$name]}" "${times[$name]}" "${peak[$name]}"
}

# The fast rows in turns.
names=(tallyra cat read2)
[[ -n ${REFERENCE:-} ]] && names+=(reference)
for ((i = 0; i < runs; i++)); do
  time_once tallyra "$binary" invoke scan_directory "$args"
  time_once cat "${floor_env[@]}" sh -c "xargs -0 cat < '$work/list0'"
  time_once read2 "${floor_env[@]}" sh -c "xargs -0 cat < '$work/half0' & xargs -0 cat < '$work/half1'; wait"
  [[ -n ${REFERENCE:-} ]] && time_once reference "$REFERENCE" invoke scan_directory "$args"
done
for name in "${names[@]}"; do report "$name"; done
if [[ ${SKIP_CLOC:-0} != 1 ]]; then
  for ((i = 0; i < slow_runs; i++)); do time_once cloc cloc --quiet --list-file="$work/list"; done
  report cloc
fi
if [[ ${SKIP_OHCOUNT:-0} != 1 ]]; then
  for ((i = 0; i < slow_runs; i++)); do time_once ohcount sh -c "xargs -0 ohcount -s < '$work/list0'"; done
  report ohcount
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
[[ -n ${wall[cloc]:-} ]] && echo "cloc / tallyra:      $(ratio "${wall[cloc]}" "${wall[tallyra]}")x faster (goal >= 20)"
[[ -n ${wall[ohcount]:-} ]] && echo "ohcount / tallyra:   $(ratio "${wall[ohcount]}" "${wall[tallyra]}")x faster"
echo "tallyra / cat:       $(ratio "${wall[tallyra]}" "${wall[cat]}") of the reading floor (goal <= 1.5)"
echo "tallyra / read2:     $(ratio "${wall[tallyra]}" "${wall[read2]}") of a two-thread read (goal <= 1.2)," \
  "$(ratio "${cpu[tallyra]}" "${cpu[read2]}") of its CPU time"
if [[ -n ${wall[reference]:-} ]]; then
  echo "tallyra / reference: $(ratio "${wall[tallyra]}" "${wall[reference]}") of the reference binary's time," \
    "$(ratio "${cpu[tallyra]}" "${cpu[reference]}") of its CPU time"
  echo "reference / read2:   $(ratio "${wall[reference]}" "${wall[read2]}") of a two-thread read," \
    "$(ratio "${cpu[reference]}" "${cpu[read2]}") of its CPU time"
fi
echo "tallyra peak:        ${peak[tallyra]} MB (goal < 200)"
