#pragma once
// The one way the history commands reach a repository's history index:
// from the cache when it holds what they need for the current HEAD, else
// built on whatever the cache holds and written back. Calls for the same
// repository at the same time within the process share one build: a call
// whose needs a running build will meet waits for it and takes its index.
// Nothing stays in memory once the calls are done.
#include <memory>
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

}  // namespace tallyra
