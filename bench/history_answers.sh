#!/usr/bin/env bash
# Checks that this build answers every git history command byte for byte as
# a reference binary does (one built from earlier code), on generated
# histories, with the history cache off and in every state the cache can be
# in: left by the reference binary, empty, filled, filled for an older HEAD
# (moved forward), for an amended tip, for a tip that was reset further back.
# Prints one line per difference and a closing count; exits 1 on any.
#
# Usage: REFERENCE=path/to/reference/tallyra bench/history_answers.sh
# Environment: TALLYRA (binary, default build/tallyra), BENCH_DIR (default
# build/bench-answers; generated repositories are kept and reused), SIZES
# (first-parent commits:files of each history, default "400:150 3000:600").
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${TALLYRA:-build/tallyra}")
reference=$(realpath "${REFERENCE:?set REFERENCE to the binary to compare with}")
work=${BENCH_DIR:-build/bench-answers}
sizes=${SIZES:-400:150 3000:600}
mkdir -p "$work"
work=$(realpath "$work")
export GIT_CONFIG_NOSYSTEM=1 HOME=$work/home XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME"
commands=(get_loc_diff get_commit_activity get_loc_evolution get_contributors_dashboard_data get_contributor_count)
same=0
different=0

args() { printf '{"path":"%s"}' "$1"; }

# compare LABEL REPO: the reference's answers (cache off) against ours with
# the cache off, then twice with the cache as it is (the first call may
# build, the second is answered from what it left).
compare() {
  local label=$1 repo=$2 command expected
  for command in "${commands[@]}"; do
    expected=$(TALLYRA_HISTORY_CACHE=0 "$reference" invoke $command "$(args "$repo")")
    for mode in off cache cache-again; do
      local got
      if [[ $mode == off ]]; then
        got=$(TALLYRA_HISTORY_CACHE=0 "$binary" invoke $command "$(args "$repo")")
      else
        got=$(TALLYRA_HISTORY_CACHE=1 "$binary" invoke $command "$(args "$repo")")
      fi
      if [[ $got == "$expected" ]]; then
        same=$((same + 1))
      else
        different=$((different + 1))
        echo "DIFFERENT: $label, $command, $mode"
      fi
    done
  done
}

for size in $sizes; do
  commits=${size%%:*}
  files=${size##*:}
  source_repo=$work/history-$commits-$files.git
  if [[ ! -f $source_repo/generated ]]; then
    rm -rf "$source_repo"
    git init -q --bare "$source_repo"
    python3 bench/git_history_gen.py "$commits" "$files" | git -C "$source_repo" fast-import --quiet
    git -C "$source_repo" symbolic-ref HEAD refs/heads/main
    git -C "$source_repo" repack -adfq --window=10 --depth=50
    touch "$source_repo/generated"
  fi
  # A repository of our own sharing the objects, whose HEAD we move.
  repo=$work/moving-$commits-$files.git
  rm -rf "$repo" "$XDG_CACHE_HOME"
  git init -q --bare "$repo"
  echo "$source_repo/objects" >"$repo/objects/info/alternates"
  tip=$(git -C "$source_repo" rev-parse main)
  git -C "$repo" update-ref refs/heads/main "$(git -C "$source_repo" rev-parse main~5)"
  git -C "$repo" symbolic-ref HEAD refs/heads/main
  echo "history of $commits commits, $files files"

  for command in "${commands[@]}"; do
    TALLYRA_HISTORY_CACHE=1 "$reference" invoke $command "$(args "$repo")" >/dev/null
  done
  compare "$commits commits, an entry left by the reference binary" "$repo"
  rm -rf "$XDG_CACHE_HOME"
  compare "$commits commits, empty cache" "$repo"
  git -C "$repo" update-ref refs/heads/main "$tip"
  compare "$commits commits, HEAD moved forward by 5" "$repo"
  amended=$(GIT_AUTHOR_NAME=Amy GIT_AUTHOR_EMAIL=amy@example.com GIT_COMMITTER_NAME=Amy \
    GIT_COMMITTER_EMAIL=amy@example.com GIT_AUTHOR_DATE='2030-01-01T00:00:00+00:00' \
    GIT_COMMITTER_DATE='2030-01-01T00:00:00+00:00' \
    git -C "$repo" commit-tree "$tip^{tree}" -p "$tip~1" -m amended)
  git -C "$repo" update-ref refs/heads/main "$amended"
  compare "$commits commits, the tip amended" "$repo"
  git -C "$repo" update-ref refs/heads/main "$tip~20"
  compare "$commits commits, reset 20 commits back" "$repo"
done
echo "history answers: $same same, $different different"
[[ $different -eq 0 ]]
