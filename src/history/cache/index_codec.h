#pragma once
// The bytes of a history index on disk: a header (format version, a
// fingerprint of what the figures depend on besides the repository: the
// language catalog and the libgit2 version; length and checksum of each
// section), a short summary (what the entry is valid for, and the answers
// that need no records), then the index. The summary comes first and is
// checked on its own, so that a call which needs only it reads a few hundred
// bytes of a file of megabytes. In the index, the records' own data comes
// first and each part (the line changes, the lines per language, the tip's
// memo) follows in a section of its own that a call not needing it steps
// over. Only exact parts are written, so whatever is read back may be reused
// as it is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/index/history_index.h"

namespace tallyra {

inline constexpr std::uint32_t kIndexFormatVersion = 3;
// Magic, version, reserved, environment, then length and checksum of the
// summary and of the index.
inline constexpr std::size_t kIndexHeaderSize = 8 + 4 + 4 + 8 + 8 + 8 + 8 + 8;

// The fingerprint of the language catalog and the libgit2 version.
std::uint64_t index_environment();

struct IndexStamp {
  std::uint32_t version = kIndexFormatVersion;
  std::uint64_t environment = index_environment();
};

struct IndexSummary {
  RepositoryState state;
  // Distinct contributors of the chain; absent unless every commit of it
  // could be read.
  std::optional<std::uint64_t> contributors;
};

IndexSummary summary_of(const HistoryIndex& index);

std::string encode_index(const HistoryIndex& index, const IndexStamp& stamp = {});

// The sections of the index `decode_index` can leave unread.
enum IndexSection : unsigned {
  kChangesSection = kChangesPart,
  kLinesSection = kLinesPart,
  kTipSection = 4,  // what counting the tip's tree found (`HistoryIndex::tip`)
  kEverySection = kChangesSection | kLinesSection | kTipSection,
};

// Absent for anything but a whole, undamaged entry of this format version
// and environment. Only `sections` are decoded: the records hold no part
// whose section was left out, and the tip's memo is empty without its
// section (the checksum still covers every byte).
std::optional<HistoryIndex> decode_index(std::string_view bytes, unsigned sections = kEverySection);

// True when `head`, the first bytes of a file, begins as every encoded index
// does (whatever its format version): for telling the cache's own files from
// others.
bool begins_like_an_index(std::string_view head);

// Given the first `kIndexHeaderSize` bytes of an entry: where its summary
// ends, when the entry is of this format version and environment.
std::optional<std::size_t> summary_end(std::string_view header);

// The summary of an entry, from its first `summary_end` bytes (or more);
// absent unless it is whole and undamaged. Says nothing of the rest.
std::optional<IndexSummary> decode_summary(std::string_view bytes);

}  // namespace tallyra
