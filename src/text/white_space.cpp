#include "text/white_space.h"

namespace tallyra {

std::string_view trim_white_space(std::string_view text) {
  auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  auto* end = begin + text.size();
  while (begin < end) {
    const std::size_t n = white_space_length(begin, end);
    if (n == 0) break;
    begin += n;
  }
  while (begin < end) {
    // The last character starts at most three bytes back (White_Space is at
    // most three bytes long); test each candidate start.
    std::size_t trimmed = 0;
    for (std::size_t back = 1; back <= 3 && back <= static_cast<std::size_t>(end - begin); ++back) {
      if (white_space_length(end - back, end) == back) {
        trimmed = back;
        break;
      }
    }
    if (trimmed == 0) break;
    end -= trimmed;
  }
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

}  // namespace tallyra
