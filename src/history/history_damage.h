#pragma once
// Telling a damaged repository from an awkward one. A history index whose
// records are not exact may only mean that some figures were computed the
// slow way; it means damage when an object the commits' trees name cannot be
// read. This finds such an object, so that the commands can name it instead
// of answering a history with holes.
#include <string_view>

#include "base/result.h"
#include "history/index/history_index.h"

namespace tallyra {

// Ok when every commit of `index` was read and, for the parts asked for, no
// tree or blob behind an inexact record is missing or unreadable; otherwise
// the message naming the first such object ("the repository is incomplete:
// object ID cannot be read"). Walks the trees of a few inexact records only:
// cheap for an exact index, bounded for any other.
// In the plain paths (see HistoryOptions), whose records are never exact,
// every commit's tree is walked.
Status find_history_damage(std::string_view path, const HistoryIndex& index, unsigned parts,
                           const HistoryOptions& options);

}  // namespace tallyra
