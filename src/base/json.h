#pragma once
// JSON conventions of the native side: objects keep their key order, reading
// has a nesting limit, writing reports failures as values.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyra {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects a read accepts.
inline constexpr int kMaxJsonDepth = 128;

// Parses one JSON document surrounded by optional white space. Fails with the
// reader's message on invalid JSON, trailing text, a byte-order mark or nesting
// deeper than kMaxJsonDepth. Never recurses per nesting level.
Result<Json> parse_json(std::string_view text);

// True when the brackets of `text` (outside strings) nest deeper than
// `limit`: the nesting check of parse_json, for writers that must not produce
// what it would refuse.
bool nests_deeper_than(std::string_view text, int limit);

// Compact form; doubles in shortest round-trip form. Fails on text that is not
// valid UTF-8 with the serialiser's message.
Result<std::string> to_compact_json(const Json& value);

}  // namespace tallyra
