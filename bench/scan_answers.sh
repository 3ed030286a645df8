#!/usr/bin/env bash
# Checks that this build answers the scan byte for byte as a reference binary
# does (one built from earlier code): `invoke scan_directory` and `scan` in
# each format, on a generated folder of awkward names and contents (non-ASCII
# and invalid UTF-8 names, quotes, backslashes and control characters in
# names, text that is not UTF-8, ignore files, links), with the default and
# with saved settings, on the scan bench's tree when it exists, and for the
# argument errors. Exit codes, standard output and standard error are
# compared. Prints one line per difference and a closing count; exits 1 on any.
#
# Usage: REFERENCE=path/to/reference/tallyra bench/scan_answers.sh
# Environment: TALLYRA (binary, default build/tallyra), SCAN_TREE (default
# /work/bench-data/scan-tree; skipped when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${TALLYRA:-build/tallyra}")
reference=$(realpath "${REFERENCE:?set REFERENCE to the binary to compare with}")
tree=${SCAN_TREE:-/work/bench-data/scan-tree}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
same=0
different=0

python3 - "$work/names" <<'PY'
import os, sys
root = os.fsencode(sys.argv[1])
files = {
    b"plain.py": b"# c\nx = 1\n\n",
    b'say "hi".py': b"x = 1\n",
    b"back\\slash.rs": b"// c\nfn a() {}\n",
    b"tab\there.c": b"/* c */\nint x;\n",
    b"new\nline.go": b"package a\n",
    b"bell\x07esc\x1bdel\x7f.js": b"// c\n",
    "naïve/café.py".encode(): b"\n\n",
    "李小龙/🙂.ts".encode(): b"let x = 1;\n",
    b"bad\xffname.py": b"x\n",
    b"bad\xfefolder/inner.py": b"x\n",
    b"latin1.rs": b"fn a() {} // caf\xe9\n",
    b"overlong.py": b"\xc0\xaf\n",
    b"README": b"not counted\n",
    b"repo/.git/HEAD": b"ref: refs/heads/main\n",
    b"repo/.gitignore": b"skip.py\n",
    b"repo/skip.py": b"x\n",
    b"repo/keep.py": b"x\n",
    b"node_modules/dep.js": b"x\n",
    b"kept/.ignore": b"*.c\n",
    b"kept/a.c": b"int a;\n",
    b"kept/b.h": b"int b;\n",
}
for i in range(120):
    files[b"many/d%d/f%d.py" % (i % 4, i)] = b"\n" * (i % 7)
for name, data in files.items():
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
os.symlink(b"plain.py", os.path.join(root, b"link.py"))
os.symlink(b"many", os.path.join(root, b"linked-folder"))
os.symlink(b"nowhere.py", os.path.join(root, b"broken.py"))
PY

# compare LABEL ARGS...: both binaries run with ARGS, each with a store of its
# own prepared alike by `settings`.
settings='{}'
compare() {
  local label=$1; shift
  local side
  for side in ours theirs; do
    local program=$binary
    [[ $side == theirs ]] && program=$reference
    rm -rf "$work/config-$side"
    mkdir -p "$work/config-$side"
    if [[ $settings != '{}' ]]; then
      XDG_CONFIG_HOME=$work/config-$side "$program" invoke update_scan_settings "$settings" >/dev/null
    fi
    local code=0
    XDG_CONFIG_HOME=$work/config-$side "$program" "$@" >"$work/out-$side" 2>"$work/err-$side" || code=$?
    echo "$code" >"$work/code-$side"
  done
  if cmp -s "$work/out-ours" "$work/out-theirs" && cmp -s "$work/err-ours" "$work/err-theirs" &&
    cmp -s "$work/code-ours" "$work/code-theirs"; then
    same=$((same + 1))
  else
    different=$((different + 1))
    echo "DIFFERENT: $label"
  fi
}

path_args() { python3 -c 'import json, sys; print(json.dumps({"path": sys.argv[1]}))' "$1"; }

scan_all() {
  local label=$1 folder=$2
  compare "$label, invoke" invoke scan_directory "$(path_args "$folder")"
  local format
  for format in json table csv markdown; do
    compare "$label, scan --format $format" scan "$folder" --format "$format"
  done
  compare "$label, scan --by-file --sort name" scan "$folder" --by-file --sort name
  compare "$label, scan --no-ignore --exclude" scan "$folder" --no-ignore --exclude '*.rs' --format json
}

scan_all "awkward names" "$work/names"
scan_all "awkward names, a path ending in /" "$work/names/"
scan_all "a root that is a file" "$work/names/plain.py"
settings='{"settings": {"excluded_expressions": ["many/d1", "!many/d1/f5.py", "  ", "# x"], "follow_symlinks": true}}'
scan_all "awkward names, saved settings" "$work/names"
settings='{}'
if [[ -f $tree/.git/HEAD ]]; then
  scan_all "the bench tree" "$tree"
fi

compare "a missing folder" invoke scan_directory "$(path_args "$work/absent")"
compare "an empty path" invoke scan_directory '{"path": ""}'
compare "a path that is not UTF-8 text" invoke scan_directory "{\"path\": \"$work/names/bad\\udcff\"}"
compare "no path" invoke scan_directory '{}'
compare "a path that is a number" invoke scan_directory '{"path": 5}'
compare "a path that is an array" invoke scan_directory '{"path": ["a"]}'
compare "arguments that are not an object" invoke scan_directory '[1]'
compare "arguments that are not JSON" invoke scan_directory '{"path": '
compare "scan of a missing folder" scan "$work/absent"
compare "scan with an unknown format" scan "$work/names" --format xml

echo "scan answers: $same same, $different different"
[[ $different -eq 0 ]]
