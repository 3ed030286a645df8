#pragma once
// What the cache tests share: options that keep the cache in a test's own
// folder, the key a repository's entry is filed under, and whole-file reads
// and writes for looking at (and damaging) an entry.
#include <string>

#include "history/history_access.h"

namespace tallyra::testing {

HistoryOptions cached_in(const std::string& folder);
// The repository's git folder, which names its cache entry.
std::string git_folder(const std::string& path);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace tallyra::testing
