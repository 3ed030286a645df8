// The UTF-8 validator and the White_Space trim on any bytes, against ICU's
// decoder and character properties:
//  - a text is valid exactly when ICU decodes it without an error, whole or
//    checked in pieces cut anywhere;
//  - the lossy conversion replaces what ICU replaces and nothing else;
//  - trimming removes whole White_Space characters only, from both ends, and
//    stops at the first character that is not one.
//
// Input: one byte choosing where to cut, then the text.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/testing/fuzz_check.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace {

using namespace tallyra;

// The code point at `at` (advanced past it), or a negative value for an
// ill-formed sequence.
UChar32 next_char(std::string_view text, int32_t& at) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, static_cast<int32_t>(text.size()), c);
  return c;
}

bool icu_valid(std::string_view text) {
  for (int32_t at = 0; at < static_cast<int32_t>(text.size());) {
    if (next_char(text, at) < 0) return false;
  }
  return true;
}

std::string icu_lossy(std::string_view text) {
  std::string out;
  for (int32_t at = 0; at < static_cast<int32_t>(text.size());) {
    const int32_t start = at;
    if (next_char(text, at) < 0)
      out += "\xEF\xBF\xBD";
    else
      out.append(text.substr(start, at - start));
  }
  return out;
}

// Whether `text` is made of White_Space characters only.
bool all_white_space(std::string_view text) {
  for (int32_t at = 0; at < static_cast<int32_t>(text.size());) {
    const UChar32 c = next_char(text, at);
    if (c < 0 || !u_isUWhiteSpace(c)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = data[0] % (text.size() + 1);

  const bool valid = is_valid_utf8(text);
  FUZZ_CHECK(valid == icu_valid(text));

  Utf8Checker halves;
  const bool first = halves.add(text.substr(0, cut));
  const bool second = halves.add(text.substr(cut));
  FUZZ_CHECK((first && second && halves.finish()) == valid);
  Utf8Checker bytewise;
  bool each = true;
  for (char byte : text) each = bytewise.add(std::string_view(&byte, 1)) && each;
  FUZZ_CHECK((each && bytewise.finish()) == valid);

  const std::size_t held = utf8_cut_tail(text);
  FUZZ_CHECK(held <= 3 && held <= text.size());
  if (valid) FUZZ_CHECK(held == 0);

  const std::string lossy = to_valid_utf8(text);
  FUZZ_CHECK(is_valid_utf8(lossy));
  FUZZ_CHECK(lossy == icu_lossy(text));

  const std::string_view trimmed = trim_white_space(text);
  FUZZ_CHECK(trimmed.data() >= text.data() && trimmed.data() + trimmed.size() <= text.data() + text.size());
  const auto begin = static_cast<std::size_t>(trimmed.data() - text.data());
  FUZZ_CHECK(all_white_space(text.substr(0, begin)));
  FUZZ_CHECK(all_white_space(text.substr(begin + trimmed.size())));
  FUZZ_CHECK(trim_white_space(trimmed) == trimmed);
  if (!trimmed.empty()) {
    int32_t at = 0;
    const UChar32 first_char = next_char(trimmed, at);
    FUZZ_CHECK(first_char < 0 || !u_isUWhiteSpace(first_char));
    UChar32 last_char;
    int32_t end = static_cast<int32_t>(trimmed.size());
    U8_PREV(reinterpret_cast<const uint8_t*>(trimmed.data()), 0, end, last_char);
    FUZZ_CHECK(last_char < 0 || !u_isUWhiteSpace(last_char));
  }
  return 0;
}
