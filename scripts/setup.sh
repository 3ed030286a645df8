#!/usr/bin/env bash
# Installs whatever the project needs and is missing (Debian packages, npm
# packages). Idempotent: a machine that has everything is left untouched.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libgit2-dev nlohmann-json3-dev libasio-dev libtbb-dev libicu-dev
  libwebkit2gtk-4.1-dev libglib2.0-dev-bin
  xvfb xauth webkit2gtk-driver imagemagick libxtst-dev
  sqlite3 libxml2-utils python3  # the front end's tests read the raw exports back with these
  # the report checks: pdflatex with booktabs and pgfplots, pdfinfo and pdftoppm
  texlive-latex-base texlive-latex-recommended texlive-pictures poppler-utils
  # Greek and Cyrillic names typeset as letters in the LaTeX report (LGR and T2A fonts)
  texlive-lang-greek texlive-lang-cyrillic cm-super
  # the web view and the PDF report draw Han, Hangul, Arabic, Devanagari and emoji names
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  clang libclang-rt-dev  # the sanitizer builds and the fuzz targets
  clang-format clang-tidy  # scripts/lint-native.sh
  curl xz-utils  # the TSan build's TBB source (scripts/sanitizers/tbb.sh)
  lintian desktop-file-utils dpkg-dev man-db  # the Debian package and its checks (scripts/package.sh)
  nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from outside Debian's packages; only install it when absent.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
to_install=()
for p in "${missing[@]}"; do [[ -n "$p" ]] && to_install+=("$p"); done

if ((${#to_install[@]})); then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  echo "setup: installing ${to_install[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${to_install[@]}" >/dev/null
fi

for dir in ui e2e; do
  [[ -f $dir/package-lock.json ]] || continue
  if [[ ! -d $dir/node_modules ]] || [[ $dir/package-lock.json -nt $dir/node_modules/.package-lock.json ]]; then
    (cd $dir && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
