#pragma once
// The rows of `tallyra scan`: a scan's records summed per language, or one
// row per file, in the order the user asked for. Pure functions of the
// records, so every format shows the same figures.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace tallyra {

struct ReportRow {
  std::string name;      // the language, or the file's path
  std::string language;  // the file's language (per-file rows only)
  std::uint64_t files = 0;
  std::uint64_t blank = 0;
  std::uint64_t comment = 0;
  std::uint64_t code = 0;   // lines that are neither blank nor comment
  std::uint64_t total = 0;  // all lines
};

enum class ReportSort { code, files, lines, name };

// "code", "files", "lines" or "name"; nothing for any other word.
std::optional<ReportSort> report_sort_named(std::string_view word);

struct ScanReport {
  bool by_file = false;
  std::vector<ReportRow> rows;
  ReportRow total;  // named "Total"; sums of every row
};

// `records` is a `scan_directory` answer (an array of FileStats objects).
// Numbers go down, names up; ties are broken by name, so the order is the
// same on every run. A record whose counts do not add up (comments and blank
// lines more than its lines) counts no code rather than wrapping around.
ScanReport language_report(const Json& records, ReportSort sort);
ScanReport file_report(const Json& records, ReportSort sort);

}  // namespace tallyra
