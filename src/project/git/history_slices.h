#pragma once
// Working through a long history on several threads: the chain is cut into
// contiguous slices, each worked through in order on its own thread with its
// own repository handle (libgit2 handles are never shared between threads).
// Callers join the slices' results in slice order, so answers do not depend
// on the number of threads.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "project/git/history_session.h"

namespace tallyra {

struct Slice {
  std::size_t begin;  // index into the history ids
  std::size_t end;
};

// Contiguous slices of equal size covering `commits` ids: one per thread the
// options allow, fewer when a slice would hold fewer than
// `min_commits_per_thread` commits.
std::vector<Slice> history_slices(std::size_t commits, const HistoryOptions& options);

// Calls `work(index, repo, slice)` for every slice. The first runs on the
// calling thread with `session.repo`; the others on threads of their own,
// each opening `path` again. A slice whose thread cannot open the repository
// is worked on afterwards on the calling thread.
void for_each_slice(std::string_view path, const HistorySession& session, const std::vector<Slice>& slices,
                    const std::function<void(std::size_t index, git_repository* repo, Slice slice)>& work);

}  // namespace tallyra
