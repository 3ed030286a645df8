# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: configures a sanitized
# build of the native side. configure_sanitized KIND prints its folder.
#   address  clang, ASan + UBSan, with the libFuzzer targets  (build-asan/)
#   thread   clang, TSan                                      (build-tsan/)
# The fuzz targets share the ASan build: the coverage instrumentation they need
# costs the tests little, and one build is saved. -O1 with line tables only:
# much quicker to build than the release flags, reports still name their lines,
# assertions stay on. No benchmarks. A unity build, 16 sources a unit: the
# instrumented gtest, json and libgit2 code was compiled again for every
# source, and one unit per folder halves the build on two cores.
# The TSan build links a TBB built with TSan (scripts/sanitizers/tbb.sh).
source "$(dirname "${BASH_SOURCE[0]}")/tbb.sh"
configure_sanitized() {
  local kind=$1 folder=build-asan fuzz=ON flags="-O1 -gline-tables-only" tbb=()
  if [[ $kind == thread ]]; then
    folder=build-tsan fuzz=OFF
    tbb=(-DTBB_DIR="$(instrumented_tbb "$PWD/$folder")") || return 1
  fi
  cmake -S . -B "$folder" -G Ninja "${tbb[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DTALLYRA_SANITIZE="$kind" -DTALLYRA_FUZZ=$fuzz \
    -DTALLYRA_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
  echo "$folder"
}
