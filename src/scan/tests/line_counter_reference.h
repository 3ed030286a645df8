#pragma once
// A plain, line-by-line reading of the line classifier's rules, with no fast
// path: what the tests and the fuzz target compare the counter with. `text`
// is valid UTF-8.
#include <optional>
#include <span>
#include <string_view>

#include "scan/line_counter.h"

namespace tallyra::testing {

LineCounts reference_line_counts(std::string_view text, std::span<const std::string_view> line_markers,
                                 std::optional<BlockMarkers> block);

}  // namespace tallyra::testing
