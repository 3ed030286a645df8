#pragma once
// The scanner's user settings: exclusion expressions and the symbolic-link
// policy, stored under the key "scan_settings".
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace tallyra {

struct ScanSettings {
  std::vector<std::string> excluded_expressions;
  bool follow_symlinks = false;
  friend bool operator==(const ScanSettings&, const ScanSettings&) = default;
};

// The 27 default expressions in order, and no link following.
ScanSettings default_scan_settings();

// Reads a ScanSettings from the stored document or a command argument. An
// object: both members optional (a missing list is the default list, a missing
// flag is false), null is not missing, other keys are ignored. Or an array of
// at most two elements in field order. Expressions are kept exactly as given.
// Fails with the reader's description of the first mismatch.
Result<ScanSettings> scan_settings_from_json(const Json& value);

// {"excluded_expressions": [...], "follow_symlinks": bool}, in that order.
Json scan_settings_to_json(const ScanSettings& settings);

// Reads the stored settings; writes and answers the defaults when no usable
// document exists. Fails only when saving the defaults fails for another
// reason than a read-only configuration folder (permission denied, read-only
// file system), where the defaults are answered unsaved. A usable
// document is never rewritten, and the fallback runs under the document's
// lock after a second look, so a concurrent update_scan_settings is never
// overwritten by the defaults. Safe to call from any thread.
Result<ScanSettings> load_scan_settings();

// Replaces the stored settings as a whole; the store's save messages on
// failure.
Status save_scan_settings(const ScanSettings& settings);

}  // namespace tallyra
