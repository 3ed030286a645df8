#include "base/json.h"

namespace tallyra {
namespace {

// Nesting depth of the brackets outside strings; stops counting once the
// limit is passed. Malformed text is left for the parser to report.
bool exceeds_depth(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

Result<Json> parse_json(std::string_view text) {
  if (exceeds_depth(text, kMaxJsonDepth)) {
    return Error{"recursion limit exceeded: nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
  }
  // The parser rejects a byte-order mark only when told to ignore nothing:
  // nlohmann skips a UTF-8 BOM silently, so refuse it here.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF) {
    return Error{"expected value at line 1 column 1: byte-order mark before the document"};
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    return Error{e.what()};
  }
}

bool nests_deeper_than(std::string_view text, int limit) { return exceeds_depth(text, limit); }

Result<std::string> to_compact_json(const Json& value) {
  try {
    return value.dump();
  } catch (const Json::exception& e) {
    return Error{e.what()};
  }
}

}  // namespace tallyra
