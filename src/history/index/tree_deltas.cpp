/*
 * Groups the blob changes of a chain of commits into per-language differences, then applies them
 * to a running tally. tree_deltas sizes each commit's slice in one pass over the blobs and fills
 * it in a second. CarriedTally takes a full tally in reset, and step adds or subtracts one
 * commit's slice; after a failed step it refuses to move until the next reset.
 */
#include "history/index/tree_deltas.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace tallyra {

TreeDeltas tree_deltas(std::span<const BlobChange> blobs, const BlobLines& lines, std::vector<char> follows) {
  const std::size_t count = follows.size();
  TreeDeltas deltas;
  deltas.known = std::move(follows);
  const auto lines_of = [&lines](const git_oid& id) -> std::optional<std::int64_t> {
    if (auto found = lines.find(id); found != lines.end()) return static_cast<std::int64_t>(found->second);
    return std::nullopt;
  };
  // Counted per commit first, then filled in place: the blobs are sorted by
  // path, not by commit.
  std::vector<std::uint32_t> sizes(count, 0);
  for (const BlobChange& blob : blobs)
    if (blob.language && deltas.known[blob.commit]) ++sizes[blob.commit];
  deltas.starts.assign(count + 1, 0);
  // Running sums: sizes {2, 0, 1} give starts {0, 2, 2, 3}, so commit 1 has an empty slice.
  for (std::size_t k = 0; k < count; ++k) deltas.starts[k + 1] = deltas.starts[k] + sizes[k];
  deltas.entries.resize(deltas.starts[count]);
  std::vector<std::uint32_t> filled(deltas.starts.begin(), deltas.starts.end() - 1);
  for (const BlobChange& blob : blobs) {
    if (!blob.language || !deltas.known[blob.commit]) continue;
    LanguageDelta delta{*blob.language, 0, 0};
    // A blob changed in place from 5 to 8 lines cancels to files 0 and adds lines -5 + 8 = 3.
    for (const auto& [present, id, sign] :
         {std::tuple{blob.has_old, &blob.old_id, -1}, std::tuple{blob.has_new, &blob.new_id, 1}}) {
      if (!present) continue;
      const auto counted = lines_of(*id);
      if (!counted) {
        // Later blobs of this commit are now skipped and its slice stays partly filled, so known
        // must be checked before the slice is used.
        deltas.known[blob.commit] = 0;
        break;
      }
      delta.files += sign;
      delta.lines += sign * *counted;
    }
    deltas.entries[filled[blob.commit]++] = delta;
  }
  return deltas;
}

void CarriedTally::reset(const LanguageTally& tally) {
  slots_.fill({});
  for (const auto& [language, lines] : tally) slots_[language] = {true, 0, static_cast<std::int64_t>(lines)};
  lines_ = tally;
  ready_ = true;
}

bool CarriedTally::step(std::span<const LanguageDelta> deltas, bool forward) {
  if (!ready_) return false;
  const std::int64_t sign = forward ? 1 : -1;
  // Sums everything before judging: a moved file's loss may precede its gain and dip below zero.
  for (const LanguageDelta& delta : deltas) {
    Slot& slot = slots_[delta.language];
    slot.files += sign * delta.files;
    slot.lines += sign * delta.lines;
  }
  // A failure here can leave lines_ partly updated.
  for (const LanguageDelta& delta : deltas) {
    const Slot& slot = slots_[delta.language];
    // Lines mean a file. Without lines, a language listed at the start has
    // at least one file there, so it stays unless it lost some; one not
    // listed has exactly the files it gained.
    if (slot.lines < 0) return fail();
    if (slot.lines == 0 && slot.files < 0) return fail();
    const bool present = slot.lines > 0 || slot.at_start || slot.files > 0;
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), delta.language,
                                     [](const auto& item, std::uint8_t key) { return item.first < key; });
    const bool listed = at != lines_.end() && at->first == delta.language;
    if (present && listed)
      at->second = static_cast<std::uint64_t>(slot.lines);
    else if (present)
      lines_.insert(at, {delta.language, static_cast<std::uint64_t>(slot.lines)});
    else if (listed)
      lines_.erase(at);
  }
  return true;
}

}  // namespace tallyra
