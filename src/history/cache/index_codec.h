#pragma once
// The bytes of a history index on disk: a header (format version, a
// fingerprint of what the figures depend on besides the repository: the
// language catalog and the libgit2 version; length and checksum of the
// rest), then the index. Only exact parts are written, so whatever is read
// back may be reused as it is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/index/history_index.h"

namespace tallyra {

inline constexpr std::uint32_t kIndexFormatVersion = 1;

// The fingerprint of the language catalog and the libgit2 version.
std::uint64_t index_environment();

struct IndexStamp {
  std::uint32_t version = kIndexFormatVersion;
  std::uint64_t environment = index_environment();
};

std::string encode_index(const HistoryIndex& index, const IndexStamp& stamp = {});

// Absent for anything but a whole, undamaged entry of this format version
// and environment.
std::optional<HistoryIndex> decode_index(std::string_view bytes);

// True when `head`, the first bytes of a file, begins as every encoded index
// does (whatever its format version): for telling the cache's own files from
// others.
bool begins_like_an_index(std::string_view head);

}  // namespace tallyra
