#!/usr/bin/env bash
# Checks the Debian package made from build/: lintian reports no error, the
# desktop entry passes desktop-file-validate, the manual page renders without
# a warning, dpkg-deb --contents lists what belongs there and nothing else,
# the packaged binary answers the package's version and loads the window's
# and browser mode's modules. As root (CI, on a disposable machine) it also installs the package
# with apt-get, runs the installed `tallyra --version`, the window's start
# without a display and `tallyra scan` on a small folder, and removes the
# package again; otherwise that step is skipped with a message.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/package.sh --no-build >/dev/null
debs=(build/tallyra_*_amd64.deb)
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
installed_here=0
cleanup() {
  if ((installed_here)); then
    DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 tallyra >/dev/null ||
      echo "check_package: could not remove the package" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check_package: $*" >&2
  exit 1
}
echo "check_package: $deb (version $version)"

# lintian: errors fail the check, warnings are shown.
lintian_options=(--fail-on error --info)
[[ $(id -u) -eq 0 ]] && lintian_options+=(--allow-root)
lintian "${lintian_options[@]}" "$deb" || fail "lintian reports errors"

# The contents: exactly these files (folders aside), all owned by root.
dpkg-deb --contents "$deb" > "$work/contents"
awk '$1 !~ /^d/ {print $6}' "$work/contents" | sort > "$work/files"
cat > "$work/expected" <<'LIST'
./usr/bin/tallyra
./usr/lib/tallyra/modules/serve.so
./usr/lib/tallyra/modules/window.so
./usr/share/applications/com.tallyra.app.desktop
./usr/share/doc/tallyra/changelog.gz
./usr/share/doc/tallyra/copyright
./usr/share/icons/hicolor/scalable/apps/com.tallyra.app.svg
./usr/share/man/man1/tallyra.1.gz
LIST
diff -u "$work/expected" "$work/files" || fail "unexpected package contents"
awk '$2 != "root/root" {bad = 1} END {exit bad}' "$work/contents" || fail "files not owned by root"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libgit2 libwebkit2gtk-4.1 libsoup-3.0 libtbb libicu libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/com.tallyra.app.desktop" || fail "invalid desktop entry"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/tallyra.1.gz" 2>&1 >"$work/manual")
[[ -z $man_warnings ]] || fail "the manual page has warnings: $man_warnings"
for section in "THE WINDOW" SERVE INVOKE SCAN ENVIRONMENT FILES; do
  grep -q "^$section" "$work/manual" || fail "the manual page has no section $section"
done
[[ $("$work/root/usr/bin/tallyra" --version) == "Tallyra $version" ]] || fail "the binary is not version $version"
# The window's module is found beside the binary and loads: without a display
# the program gets as far as asking for one.
no_display=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/tallyra" 2>&1) || true
[[ $no_display == *"no display found"* ]] || fail "the packaged window module does not load: $no_display"
# Browser mode's module too: the server starts and prints its address.
"$work/root/usr/bin/tallyra" serve --port 0 >"$work/served" 2>&1 &
server=$!
for _ in $(seq 100); do
  grep -q "Open this address" "$work/served" && break
  sleep 0.1
done
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
grep -q "Open this address" "$work/served" || fail "the packaged browser-mode module does not load: $(cat "$work/served")"

# A small folder to count: 3 Python lines (one comment), 2 C lines.
mkdir -p "$work/tree/src" "$work/config"
printf '# note\nx = 1\ny = 2\n' > "$work/tree/a.py"
printf 'int x;\nint y;\n' > "$work/tree/src/b.c"
expected_total='Total         2      0        1     4      5'

if [[ $(id -u) -ne 0 ]]; then
  echo "check_package: not root, so the install with apt-get is skipped"
  exit 0
fi
if dpkg-query -W -f='${Status}' tallyra 2>/dev/null | grep -q "install ok installed"; then
  echo "check_package: tallyra is installed already; the install step is skipped to leave it as it is"
  exit 0
fi
installed_here=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "./$deb" >/dev/null ||
  fail "apt-get install failed"
[[ $(command -v tallyra) == /usr/bin/tallyra ]] || fail "tallyra is not /usr/bin/tallyra"
[[ $(tallyra --version) == "Tallyra $version" ]] || fail "the installed binary is not version $version"
no_display=$(env -u DISPLAY -u WAYLAND_DISPLAY tallyra 2>&1) || true
[[ $no_display == *"no display found"* ]] || fail "the installed window module does not load: $no_display"
[[ $(man -w tallyra) == /usr/share/man/man1/tallyra.1.gz ]] || fail "man does not find the manual page"
table=$(XDG_CONFIG_HOME="$work/config" tallyra scan "$work/tree")
grep -qxF "$expected_total" <<<"$table" || fail "unexpected scan table:
$table"
echo "check_package: installed, ran and removed $deb"
