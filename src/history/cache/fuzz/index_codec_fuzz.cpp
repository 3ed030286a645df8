// Any bytes as a history index read back from the cache. The input is the
// entry's payload; the target puts the header of this build in front of it
// (a damaged entry never gets past the checksum, a crafted one can), and also
// reads the input as a whole entry. An entry either reads as nothing or as an
// index that holds together: authors and languages in range, tallies in
// language order, line changes that no sum can overflow with, and written out
// and read back it is the same index.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/testing/fuzz_check.h"
#include "history/cache/index_codec.h"
#include "history/git/fingerprint.h"
#include "languages/catalog.h"

namespace {

using namespace tallyra;

void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An entry without a summary (which it may lack) around the payload.
std::string entry_of(std::string_view payload) {
  Fingerprint no_summary;
  no_summary.add(std::string_view());
  Fingerprint sum;
  sum.add(payload);
  std::string out = "TLYHIST\n";
  put(out, kIndexFormatVersion, 4);
  put(out, 0, 4);
  put(out, index_environment(), 8);
  put(out, 0, 8);
  put(out, no_summary.value(), 8);
  put(out, payload.size(), 8);
  put(out, sum.value(), 8);
  out += payload;
  return out;
}

bool tally_in_order(std::span<const LanguageLines> tally) {
  for (std::size_t i = 0; i < tally.size(); ++i) {
    if (tally[i].first >= all_languages().size()) return false;
    if (i > 0 && tally[i - 1].first >= tally[i].first) return false;
  }
  return true;
}

bool same_oid(const git_oid& a, const git_oid& b) { return git_oid_equal(&a, &b); }

bool same_record(const HistoryIndex& in_a, const CommitRecord& a, const HistoryIndex& in_b, const CommitRecord& b) {
  return same_oid(a.id, b.id) && a.readable == b.readable && a.cut == b.cut &&
         (!a.readable ||
          (same_oid(a.tree, b.tree) && a.time == b.time && a.author == b.author && a.has_changes == b.has_changes &&
           a.exact_changes == b.exact_changes && a.changes.additions == b.changes.additions &&
           a.changes.deletions == b.changes.deletions && a.has_lines == b.has_lines && a.exact_lines == b.exact_lines &&
           std::ranges::equal(in_a.lines_of(a), in_b.lines_of(b))));
}

bool same_index(const HistoryIndex& a, const HistoryIndex& b) {
  if (!(a.state == b.state) || a.authors != b.authors || a.attribute_folders != b.attribute_folders ||
      a.attributes != b.attributes || a.records.size() != b.records.size() ||
      a.tip.trees.size() != b.tip.trees.size() || a.tip.blobs.size() != b.tip.blobs.size())
    return false;
  for (std::size_t i = 0; i < a.records.size(); ++i) {
    if (!same_record(a, a.records[i], b, b.records[i])) return false;
  }
  for (const auto& [id, tally] : a.tip.trees) {
    const auto found = b.tip.trees.find(id);
    if (found == b.tip.trees.end() || found->second.lines != tally.lines) return false;
  }
  for (const auto& [id, lines] : a.tip.blobs) {
    const auto found = b.tip.blobs.find(id);
    if (found == b.tip.blobs.end() || found->second != lines) return false;
  }
  return true;
}

void check(std::string_view entry) {
  const auto index = decode_index(entry);
  if (!index) return;
  for (const CommitRecord& record : index->records) {
    if (!record.readable) continue;
    FUZZ_CHECK(record.author < index->authors.size());
    if (record.has_changes) {
      for (const std::int64_t lines : {record.changes.additions, record.changes.deletions})
        FUZZ_CHECK(lines >= 0 && lines <= (std::int64_t{1} << 32));
    }
    FUZZ_CHECK(record.lines_at + std::size_t{record.languages} <= index->language_lines.size());
    FUZZ_CHECK(tally_in_order(index->lines_of(record)));
  }
  for (const auto& [id, tally] : index->tip.trees) FUZZ_CHECK(tally_in_order(tally.lines));
  // Read in part, the same entry gives the same records without the parts
  // left unread.
  for (const unsigned sections : {0u, unsigned{kChangesSection}, unsigned{kLinesSection}}) {
    const auto part = decode_index(entry, sections);
    FUZZ_CHECK(part && part->records.size() == index->records.size() && part->tip.trees.empty());
    for (std::size_t i = 0; i < part->records.size(); ++i) {
      const CommitRecord& mine = part->records[i];
      const CommitRecord& theirs = index->records[i];
      FUZZ_CHECK(mine.has_changes == (theirs.has_changes && (sections & kChangesSection)));
      FUZZ_CHECK(mine.has_lines == (theirs.has_lines && (sections & kLinesSection)));
      FUZZ_CHECK(!mine.has_changes || mine.changes == theirs.changes);
      FUZZ_CHECK(!mine.has_lines || std::ranges::equal(part->lines_of(mine), index->lines_of(theirs)));
    }
  }
  const std::string written = encode_index(*index);
  const auto again = decode_index(written);
  FUZZ_CHECK(again && same_index(*index, *again));
  const auto summary = decode_summary(written);
  FUZZ_CHECK(summary && summary->state == index->state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(entry_of(bytes));
  check(bytes);
  return 0;
}
