#pragma once
// One counted file of a scan, and the per-file step that produces it.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "scan/file_buffer.h"

namespace tallyra {

class JsonWriter;

struct FileStats {
  std::string_view language;  // a catalog name (static text), never "Unknown"
  std::uint64_t lines = 0;
  std::uint64_t comments = 0;
  std::uint64_t blank = 0;
  std::string path;
  friend bool operator==(const FileStats&, const FileStats&) = default;
};

// {"language", "lines", "comments", "blank", "path"} in that order.
Json file_stats_json(const FileStats& stats);

// The same object written straight into `writer`'s text, as one value.
void write_file_stats(JsonWriter& writer, const FileStats& stats);

// Detects the language from the path's last component, reads the file (a
// regular file only) piece by piece, checks that it is strictly valid UTF-8
// and counts its lines, in memory that does not grow with the file. Fails with
// "Unknown file type: NAME" or "Failed to read file: REASON". `buffer` is
// reused between calls of one thread. `opened`, when not -1, is the file
// already open (for reading, non-blocking), read instead of opening `path`.
Result<FileStats> analyze_file(std::string path, FileBuffer& buffer, int opened = -1);
Result<FileStats> analyze_file(std::string path);

}  // namespace tallyra
