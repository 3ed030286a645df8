#pragma once
// `tallyra scan [PATH]`: a folder's lines per language for the terminal, with
// the same scan, ignore rules and saved exclusions as the window.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "dispatch/scan_report.h"

namespace tallyra {

enum class ScanFormat { table, json, csv, markdown };

struct ScanArgs {
  std::string path = ".";
  ScanFormat format = ScanFormat::table;
  bool by_file = false;
  bool ignore_files = true;
  ReportSort sort = ReportSort::code;
  std::vector<std::string> exclusions;  // added after the saved ones
  bool help = false;
};

// Options may come before or after PATH, as "--name VALUE" or "--name=VALUE";
// "--" ends them. Fails with a one-line message on an unknown option or
// value, a missing value or a second path.
Result<ScanArgs> parse_scan_args(const std::vector<std::string>& args);

struct ScanTerminals {
  bool out = false;  // standard output is a terminal: colour (unless NO_COLOR)
  bool err = false;  // standard error is a terminal: progress
};

// Exit codes: 0 written, 1 the path cannot be scanned or the output cannot be
// written, 2 unusable arguments. Every error is one line on `err`. `json` is
// the `scan_directory` answer exactly as `tallyra invoke` prints it (the
// other options shape the table, Markdown and CSV only); `csv` always has one
// row per file.
int run_scan(const std::vector<std::string>& arg_words, std::ostream& out, std::ostream& err, ScanTerminals terminals);

extern const char* const kScanUsage;

}  // namespace tallyra
