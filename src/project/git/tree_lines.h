#pragma once
// Lines of code per language held in a tree of the object database.
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "project/git/libgit2.h"

namespace tallyra {

// Language name (a catalog name) to line count. A language is present as
// soon as one of its files was read, even when all of them are empty.
using LanguageLineCounts = std::map<std::string_view, std::uint64_t>;

// Visits the tree recursively in entry order and adds the line count of every
// blob whose name (valid UTF-8) names a language of category "code". Lines
// are line feeds, plus one for a last line without one. Unreadable subtrees
// and blobs are left out; submodules never count. Reads every blob again on
// every call.
LanguageLineCounts count_tree_lines(git_repository* repo, const git_tree* tree);

// The same counts for the trees of many commits of one repository. It
// remembers the count of every blob id and the per-language counts of every
// tree id it has seen, so across a history each distinct blob is read once
// and an unchanged subtree is never visited again; memory grows with the
// number of distinct trees and blobs. With `naive` it calls
// `count_tree_lines` for every tree.
// Line counts (`count_text_lines`) of blobs by id.
using BlobLines = std::unordered_map<git_oid, std::uint64_t, OidHash, OidEqual>;

// `known` holds line counts of blobs already read by the caller (any subset;
// absent ones are read here). One per call and thread.
class TreeLineCounter {
 public:
  TreeLineCounter(git_repository* repo, bool naive, const BlobLines* known = nullptr)
      : repo_(repo), naive_(naive), known_(known) {}

  LanguageLineCounts count(const git_tree* tree);

 private:
  // Catalog index of a language to its lines, sorted by index.
  using Tally = std::vector<std::pair<std::uint8_t, std::uint64_t>>;

  const Tally& tally_of(const git_oid& tree_id);
  Tally tally_entries(const git_tree* tree);
  std::optional<std::uint64_t> blob_lines(const git_oid& blob_id);

  git_repository* repo_;
  bool naive_;
  const BlobLines* known_;
  std::unordered_map<git_oid, Tally, OidHash, OidEqual> trees_;
  std::unordered_map<git_oid, std::optional<std::uint64_t>, OidHash, OidEqual> blobs_;
};

// Lines of a text: line feeds, plus one when it is not empty and does not end
// with one.
std::uint64_t count_text_lines(const char* data, std::size_t size);

}  // namespace tallyra
