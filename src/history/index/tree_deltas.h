#pragma once
// Lines of code per language carried along a first-parent chain: a commit's
// tree holds its parent's files plus the blobs the commit changed, so its
// counts are its parent's plus the differences of those blobs, with no tree
// read. The tree diff lists the changed blobs anyway, and their line counts
// are known once they are diffed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "history/diff/tree_diff.h"
#include "history/diff/tree_lines.h"

namespace tallyra {

// What a commit's blob changes do to one language's files and lines.
struct LanguageDelta {
  std::uint8_t language;
  std::int64_t files;
  std::int64_t lines;
};

// The deltas of the commits of a chain, slot k for the commit chain.ids[k].
struct TreeDeltas {
  // Slot k set when the commit's tree is exactly the previous slot's tree
  // plus its deltas: its first parent is the previous id, both root trees
  // could be read, and the line count of every blob it changed is known.
  std::vector<char> known;
  std::vector<std::uint32_t> starts;  // slot k's deltas are entries[starts[k], starts[k + 1])
  std::vector<LanguageDelta> entries;

  std::span<const LanguageDelta> of(std::size_t k) const {
    return std::span(entries).subspan(starts[k], starts[k + 1] - starts[k]);
  }
};

// The deltas of the commits whose slot in `follows` is set (the commit's
// first parent is the previous slot's and every object its diff needed was
// read), from their blob changes and the line counts of their blobs in
// `lines`. A commit with a changed blob of a code language whose count is
// not in `lines` is not known.
TreeDeltas tree_deltas(std::span<const BlobChange> blobs, const BlobLines& lines, std::vector<char> follows);

// The lines per language of one tree, moved from commit to commit by
// deltas. A language is present as long as a file of it is, even with no
// lines; from a tally alone the number of its files is not known, only that
// there is one, so a step that may take away the last one fails, and the
// caller counts that tree in full instead.
class CarriedTally {
 public:
  // Starts from a complete tally.
  void reset(const LanguageTally& tally);
  void clear() { ready_ = false; }
  bool ready() const { return ready_; }

  // Moves to the commit after (`forward`) or before the one whose deltas
  // these are. False, leaving it not ready, when the outcome cannot be known.
  bool step(std::span<const LanguageDelta> deltas, bool forward);

  // The present languages and their lines, sorted by language.
  const LanguageTally& lines() const { return lines_; }

 private:
  bool fail() {
    ready_ = false;
    return false;
  }

  struct Slot {
    bool at_start = false;   // present in the tally it started from
    std::int64_t files = 0;  // files gained since then
    std::int64_t lines = 0;
  };
  std::array<Slot, 256> slots_{};
  LanguageTally lines_;
  bool ready_ = false;
};

}  // namespace tallyra
