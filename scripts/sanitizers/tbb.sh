# Sourced by scripts/sanitizers/configure.sh: builds TBB with ThreadSanitizer
# for the TSan build. Debian's libtbb is not instrumented, so TSan cannot see
# the hand-overs made inside its scheduler (a task stolen by another worker, a
# pipeline's item passed between stages) and reports the data handed over as
# raced. The source is the upstream tarball of the version Debian ships, from
# Debian's archive, checked against its SHA-256 before anything of it runs.
# About 20 s of build on two cores; kept in build-tsan/tbb/ between runs.
# instrumented_tbb FOLDER builds into FOLDER/tbb and prints its CMake package folder.
instrumented_tbb() {
  local root=$1/tbb version=2021.8.0
  local sha256=7e9111b8bb59c8800bf6d0b06afe7b0891937443d2dae1ee1101c8e2ede6a7ef
  local tarball=onetbb_$version.orig.tar.xz
  local package=$root/install/lib/cmake/TBB
  if [[ ! -f $package/TBBConfig.cmake ]]; then
    mkdir -p "$root"
    if ! echo "$sha256  $root/$tarball" | sha256sum --check --status 2>/dev/null; then
      curl -sSfL -o "$root/$tarball" "http://deb.debian.org/debian/pool/main/o/onetbb/$tarball" >&2
      echo "$sha256  $root/$tarball" | sha256sum --check --quiet >&2 || { rm -f "$root/$tarball"; return 1; }
    fi
    rm -rf "$root/source" "$root/build" && mkdir -p "$root/source"
    tar -xJf "$root/$tarball" -C "$root/source" --strip-components=1
    {
      cmake -S "$root/source" -B "$root/build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
        -DTBB_SANITIZE=thread -DTBB_TEST=OFF -DTBBMALLOC_BUILD=OFF -DTBB_STRICT=OFF \
        -DTBB_DISABLE_HWLOC_AUTOMATIC_SEARCH=ON -DCMAKE_INSTALL_PREFIX="$root/install" &&
        cmake --build "$root/build" -j2 && cmake --install "$root/build"
    } >"$root/build.log" 2>&1 || { tail -30 "$root/build.log" >&2; return 1; }
  fi
  echo "$package"
}
