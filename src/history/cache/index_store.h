#pragma once
// The persistent history cache: one file per repository in the cache
// folder's "history" folder, named after the repository's git folder.
// Files are created readable by the user only (they hold author names and
// emails), written to a temporary file and renamed into place, and the
// folder is kept under a size limit by removing the entries used least
// recently. Every failure (no folder, no space, no permission, a damaged
// file) only means that nothing is read or kept.
//
// The cache folder and its "history" folder must be real folders owned by
// the user: a symbolic link or another user's folder in their place is not
// used (the calls run without the cache), so that nothing is written, read or
// deleted elsewhere. They are opened without following links and every file
// operation is relative to the opened folder. Trimming removes only files
// with the names this program gives its entries and temporary files, regular
// and owned by the user.
#include <cstdint>
#include <optional>
#include <string>

#include "history/cache/index_codec.h"
#include "history/index/history_index.h"

namespace tallyra {

// The file of the repository whose git folder is `key`.
std::string index_file_path(const std::string& folder, const std::string& key);

// The entry for `key`, when there is a whole, undamaged one of this format
// and environment, with only `sections` decoded (see `decode_index`); marks
// it used.
std::optional<HistoryIndex> load_index(const std::string& folder, const std::string& key, std::uint64_t limit,
                                       unsigned sections = kEverySection);

// The summary of the entry for `key`, read without the rest of the file;
// marks it used. Absent as `load_index` would be, except that damage past
// the summary goes unseen.
std::optional<IndexSummary> load_index_summary(const std::string& folder, const std::string& key);

// Writes `index` as the entry of its repository, then trims the folder to
// `limit` bytes.
void save_index(const std::string& folder, const HistoryIndex& index, std::uint64_t limit);

}  // namespace tallyra
