#pragma once
// Lines of code per language held in a tree of the object database.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "history/git/libgit2.h"

namespace tallyra {

// Language name (a catalog name) to line count. A language is present as
// soon as one of its files was read, even when all of them are empty.
using LanguageLineCounts = std::map<std::string_view, std::uint64_t>;

// Visits the tree in entry order, depth first, and adds the line count of
// every blob whose name (valid UTF-8) names a language of category "code".
// Lines are line feeds, plus one for a last line without one. Unreadable
// subtrees and blobs are left out, and so are blobs above 1 GiB (read whole,
// they could exhaust memory); submodules never count. Reads every blob
// again on every call. The walk keeps its own stack, so a tree of any depth
// is fine.
LanguageLineCounts count_tree_lines(git_repository* repo, const git_tree* tree);

// Line counts (`count_text_lines`) of blobs by id.
using BlobLines = std::unordered_map<git_oid, std::uint64_t, OidHash, OidEqual>;

// Catalog index of a language to its lines, sorted by index: the compact
// form of `LanguageLineCounts`.
using LanguageTally = std::vector<std::pair<std::uint8_t, std::uint64_t>>;

// The tally of a tree, and whether every subtree and blob it needed could
// be read (an incomplete tally is right for now but may change once the
// missing objects turn up).
struct TreeTally {
  LanguageTally lines;
  bool complete = true;
};
using TreeTallies = std::unordered_map<git_oid, TreeTally, OidHash, OidEqual>;

LanguageLineCounts counts_of(const LanguageTally& tally);

// `count_tree_lines` in the compact form.
LanguageTally naive_tree_tally(git_repository* repo, const git_tree* tree);

// `code_language_of`, remembered by entry name: the same names recur in
// every version of every folder. One per thread.
class CodeLanguages {
 public:
  std::optional<std::uint8_t> of(const git_tree_entry* entry);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, std::optional<std::uint8_t>, NameHash, std::equal_to<>> known_;
};

// The same counts for the trees of many commits of one repository. It
// remembers the count of every blob id and the tally of every tree id it has
// seen, so across a history each distinct blob is read once and an unchanged
// subtree is never visited again; memory grows with the number of distinct
// trees and blobs. With `naive` it calls `count_tree_lines` for every tree.
// One per call and thread.
// What the caller of a `TreeLineCounter` already knows (any subset; the
// rest is read).
struct KnownLines {
  const BlobLines* blobs = nullptr;
  const BlobLines* more_blobs = nullptr;
  const TreeTallies* trees = nullptr;  // only complete tallies are used
};

class TreeLineCounter {
 public:
  using Known = KnownLines;

  TreeLineCounter(git_repository* repo, bool naive, Known known = {}) : repo_(repo), naive_(naive), known_(known) {}

  LanguageLineCounts count(const git_tree* tree);

  // The tally of the tree with this id; incomplete and empty when the tree
  // itself cannot be read.
  const TreeTally& tally(const git_oid& tree_id);

  // What this counter has read or computed itself.
  const TreeTallies& trees() const { return trees_; }
  std::optional<std::uint64_t> blob_lines(const git_oid& blob_id);
  // From now on, the line counts of every readable blob asked for, read or
  // known, are also recorded in `into`.
  void record_blob_lines(BlobLines* into) { record_ = into; }

 private:
  const TreeTally* known_tally(const git_oid& tree_id) const;
  git_repository* repo_;
  bool naive_;
  Known known_;
  TreeTallies trees_;
  BlobLines* record_ = nullptr;
  std::unordered_map<git_oid, std::optional<std::uint64_t>, OidHash, OidEqual> blobs_;
  CodeLanguages languages_;
};

// The catalog index of the "code" language a blob entry's name counts
// under; none for other languages, unknown names and names that are not
// UTF-8.
std::optional<std::uint8_t> code_language_of(const git_tree_entry* entry);

// Lines of a text: line feeds, plus one when it is not empty and does not end
// with one.
std::uint64_t count_text_lines(const char* data, std::size_t size);

// `count_text_lines` of a blob; none when it cannot be read or is above
// 1 GiB (left out of every count, as `count_tree_lines` says).
std::optional<std::uint64_t> read_blob_lines(git_repository* repo, const git_oid& id);

}  // namespace tallyra
