// The line classifier on any bytes with any language's markers: the counts
// add up, the line count is the text's, a text cut into pieces counts as the
// whole, and on valid UTF-8 the fast counter agrees with the plain reading of
// the rules.
//
// Input: one byte choosing the language, two bytes choosing the piece size,
// then the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/testing/fuzz_check.h"
#include "languages/catalog.h"
#include "scan/line_counter.h"
#include "scan/tests/line_counter_reference.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tallyra;
  if (size < 3) return 0;
  const auto languages = all_languages();
  const std::string_view language = languages[data[0] % languages.size()].name;
  const std::size_t piece_size = 1 + ((std::size_t{data[1]} << 8 | data[2]) % 700);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  const auto markers = line_markers_of(language);
  const auto block = block_markers_of(language);

  const LineCounts counts = count_lines(text, markers, block);
  FUZZ_CHECK(counts.comments + counts.blank <= counts.lines);
  const auto line_feeds = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  FUZZ_CHECK(counts.lines == line_feeds + (!text.empty() && text.back() != '\n' ? 1 : 0));

  LineCounter counter(markers, block);
  for (std::size_t at = 0; at < text.size(); at += piece_size) counter.add(text.substr(at, piece_size));
  FUZZ_CHECK(counter.finish() == counts);

  if (is_valid_utf8(text)) FUZZ_CHECK(testing::reference_line_counts(text, markers, block) == counts);
  return 0;
}
