#pragma once
// Who wrote the commits of a history index, without its parts: what the
// contributor count needs, and what the cache entry keeps of it.
#include <cstdint>

#include "history/index/contributors.h"
#include "history/index/history_index.h"

namespace tallyra {

// The signature as the contributor rules read it: text that is not UTF-8
// counts as absent.
AuthorIdentity author_identity(const RawAuthor& author);

// Distinct contributor keys among the readable commits of the index.
std::uint64_t distinct_contributors(const HistoryIndex& index);

}  // namespace tallyra
