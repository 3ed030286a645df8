/*
 * Lowers text by one of two routes: pure ASCII is handled byte by byte, and other text goes
 * through ICU's UTF-16 strings and back to UTF-8.
 */
#include "text/lower_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tallyra {
namespace {

bool is_ascii(std::string_view text) {
  // Without the cast, a signed char holding 0xC3 would be negative and pass as ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ascii_lower_case(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

}  // namespace

std::string unicode_lower_case(std::string_view text) {
  if (is_ascii(text)) return ascii_lower_case(text);
  auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (unicode.isBogus()) return ascii_lower_case(text);
  std::string lowered;
  // The root locale keeps language rules out: a Turkish locale would lower "I" to a dotless i.
  unicode.toLower(icu::Locale::getRoot()).toUTF8String(lowered);
  return lowered;
}

}  // namespace tallyra
