#pragma once
// Detects JSON objects that repeat a key. The JSON reader keeps one member of
// a repeated key silently, so documents that must not repeat keys are checked
// on their text.
#include <string_view>

#include "base/result.h"

namespace tallyra {

// Fails with "duplicate key `KEY`" at the first object, at any depth, that
// holds KEY a second time. Text that is not valid JSON passes: reporting it is
// the parser's job.
Status check_unique_keys(std::string_view text);

}  // namespace tallyra
