#pragma once
// Standard base64 (RFC 4648, with padding) for the byte operations of the bridge.
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyra {

std::string base64_encode(std::string_view bytes);
// Strict: fails on characters outside the alphabet, a length that is not a
// multiple of four, and misplaced padding.
Result<std::string> base64_decode(std::string_view text);

}  // namespace tallyra
