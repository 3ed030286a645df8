#pragma once
// Working through a long history on several threads. The chain is cut into
// contiguous slices, and each slice is taken by two workers at once, one from
// its oldest commit forwards and one from its newest backwards, until they
// meet: the two always finish together, however uneven the commits are, and
// each still walks an unbroken run of neighbouring commits, which is what
// lets it reuse the trees and blobs of the commit it saw before. Every worker
// has its own thread and its own repository handle (libgit2 handles are never
// shared between threads). Callers store each commit's result at its index,
// so answers do not depend on the number of threads.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "history/git/history_session.h"

namespace tallyra {

enum class Direction { kForward, kBackward };

struct Slice {
  std::size_t begin;  // index into the history ids
  std::size_t end;
};

// How many workers a history of `commits` gets: one per thread the options
// allow, fewer when a worker would get fewer than `min_commits_per_thread`.
std::size_t history_workers(std::size_t commits, const HistoryOptions& options);

// Contiguous slices of equal size covering `commits` ids, one per two
// workers.
std::vector<Slice> history_slices(std::size_t commits, std::size_t workers);

// The next index for a worker going in its direction, or none when its slice
// is done.
using NextIndex = std::function<std::optional<std::size_t>()>;

// Runs `work(repo, direction, next)` once per worker; `work` calls `next`
// until it answers none and handles each index it gets (an index into
// `chain.ids`). The first worker runs on the calling thread with
// `chain.repo`; the others on threads of
// their own, each opening `path` again. Whatever a worker could not take
// (its repository would not open) is worked through on the calling thread
// at the end. Every index is handed out exactly once, and each counts as a
// step of `options.progress`'s current pass; once the build should stop, no
// more are handed out.
void for_each_history_index(
    std::string_view path, const HistoryChain& chain, const HistoryOptions& options,
    const std::function<void(git_repository* repo, Direction direction, const NextIndex& next)>& work);

}  // namespace tallyra
