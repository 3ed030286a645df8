#pragma once
// The scanner's user settings: exclusion expressions and the symbolic-link
// policy, stored under the key "scan_settings".
#include <string>
#include <vector>

#include "main/json.h"
#include "main/result.h"

namespace tallyra {

struct ScanSettings {
  std::vector<std::string> excluded_expressions;
  bool follow_symlinks = false;
  friend bool operator==(const ScanSettings&, const ScanSettings&) = default;
};

// The 27 default expressions in order, and no link following.
ScanSettings default_scan_settings();

// Reads the stored settings; writes and answers the defaults when no usable
// document exists. Fails only when saving the defaults fails.
Result<ScanSettings> load_scan_settings();

}  // namespace tallyra
