#pragma once
// The scan's options: exclusion expressions and the symbolic-link policy.
// The store keeps them as the user's scan settings (store/scan_settings.h).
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

}  // namespace tallyra
