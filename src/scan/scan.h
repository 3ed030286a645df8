#pragma once
// Scanning a folder: every file under it that the ignore files and the user's
// exclusion expressions let through and whose language the catalog knows,
// counted line by line.
#include <functional>
#include <string>
#include <vector>

#include "base/progress.h"
#include "scan/file_stats.h"
#include "scan/scan_settings.h"

namespace tallyra {

// How a scan walks, beyond the user's settings.
struct ScanOptions {
  // False reads no ignore file (".ignore", ".gitignore", "info/exclude", nor
  // those of the folders above): only the exclusion expressions filter.
  bool ignore_files = true;
};

// Whether the file system gives metadata for `path` after following links.
bool path_exists(const std::string& path);

// The records of every file that could be counted, in walk order; files whose
// path is not valid UTF-8, whose language is "Unknown", that cannot be read or
// that are not valid UTF-8 are left out without a word. A missing path yields
// no record. `path` is used as given (not trimmed, not made absolute) and
// starts every record's path.
//
// Cost: one walk on the calling thread, with the files read and counted on the
// cores as it goes; memory holds the result, one buffer per reading thread
// and a bounded number of paths in flight.
std::vector<FileStats> scan_directory(const std::string& path, const ScanSettings& settings);

// The same scan, handing each record to `on_record` as soon as it and every
// record before it are ready: in walk order, one call at a time, on any of
// the scan's threads. `progress` (may be null) hears the records handed on
// so far ("files") and can stop the walk: a cancelled scan hands on a prefix
// of the records.
void scan_directory(const std::string& path, const ScanSettings& settings,
                    const std::function<void(FileStats&&)>& on_record, CallProgress* progress = nullptr,
                    const ScanOptions& options = {});

}  // namespace tallyra
