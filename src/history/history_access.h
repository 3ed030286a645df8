#pragma once
// The one way the history commands reach a repository's history index:
// from the cache when it holds what they need for the current HEAD, else
// built on whatever the cache holds and written back. Calls for the same
// repository at the same time within the process share one build: a call
// that needs a part a running build computes waits for it, takes its index
// and computes only what is still missing. Nothing stays in memory once the
// calls are done.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "history/index/history_index.h"

namespace tallyra {

// Null when the folder has no first-parent history: not a repository, no
// commit yet, or a stopped call (the commands give their empty answers). An
// error, naming the problem, when there is a repository whose history cannot
// be walked: another user owns it, or HEAD or a commit of the chain cannot
// be read. Objects missing below the commits leave holes in the figures; see
// history_damage.h for finding them.
Result<std::shared_ptr<const HistoryIndex>> history_index_for(std::string_view path, unsigned parts,
                                                              const HistoryOptions& options,
                                                              IndexStats* stats = nullptr);

// The contributor count kept in the cache entry, when the entry is for the
// repository's current state; nothing otherwise (or without the cache).
std::optional<std::uint64_t> cached_contributor_count(std::string_view path, const HistoryOptions& options);

// Test seams. The hook (none by default) is called on the calling thread as
// a build starts, with the parts asked for; the count says how many calls
// are waiting for another call's build at this moment.
void set_history_build_hook(std::function<void(unsigned parts)> hook);
std::size_t history_calls_waiting();

}  // namespace tallyra
