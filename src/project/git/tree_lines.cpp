/*
 * Counts lines of code per language in a Git tree, either by a plain recursive walk or through a
 * counter that remembers results. In the counter, tally_entries and tally_of call each other down
 * the tree, blob_lines supplies the leaves, and the maps trees_ and blobs_ carry results from one
 * call to the next. Languages are catalog indexes inside the counter; count turns them into names
 * at the end.
 */
#include "project/git/tree_lines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "languages/catalog.h"
#include "project/git/text.h"

namespace tallyra {
namespace {

// The catalog index of the code language a blob entry's name counts under.
std::optional<std::uint8_t> code_language_of(const git_tree_entry* entry) {
  // Built on the first call and then shared. The keys are views of the catalog's names, and the
  // index must fit in eight bits.
  static const auto index_of = [] {
    std::unordered_map<std::string_view, std::uint8_t> map;
    const auto languages = all_languages();
    for (std::size_t i = 0; i < languages.size(); ++i) map[languages[i].name] = static_cast<std::uint8_t>(i);
    return map;
  }();
  const std::string_view name = git_tree_entry_name(entry);
  if (!is_valid_utf8(name)) return std::nullopt;
  const std::string_view language = detect_language(name);
  if (language == kUnknownLanguage || category_of(language) != "code") return std::nullopt;
  const auto found = index_of.find(language);
  if (found == index_of.end()) return std::nullopt;
  return found->second;
}

void visit(git_repository* repo, const git_tree* tree, LanguageLineCounts& counts) {
  const std::size_t count = git_tree_entrycount(tree);
  for (std::size_t i = 0; i < count; ++i) {
    const git_tree_entry* entry = git_tree_entry_byindex(tree, i);
    // Ends the walk of this tree only; what was counted so far stays in counts.
    if (!entry) return;
    const git_object_t type = git_tree_entry_type(entry);
    if (type == GIT_OBJECT_TREE) {
      if (TreePtr subtree = lookup_tree(repo, *git_tree_entry_id(entry))) visit(repo, subtree.get(), counts);
    } else if (type == GIT_OBJECT_BLOB) {
      const std::string_view name = git_tree_entry_name(entry);
      if (!is_valid_utf8(name)) continue;
      const std::string_view language = detect_language(name);
      // The name decides before the lookup, so blobs that are not code are not read here.
      if (language == kUnknownLanguage || category_of(language) != "code") continue;
      BlobPtr blob = lookup_blob(repo, *git_tree_entry_id(entry));
      if (!blob) continue;
      counts[language] += count_text_lines(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                                           static_cast<std::size_t>(git_blob_rawsize(blob.get())));
    }
  }
}

}  // namespace

// "a\nb" has one feed and an open last line, giving 2; "a\nb\n" has two feeds and also gives 2.
// The test for size 0 must come first, because data[size - 1] is read below.
std::uint64_t count_text_lines(const char* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint64_t feeds = static_cast<std::uint64_t>(std::count(data, data + size, '\n'));
  return feeds + (data[size - 1] != '\n' ? 1 : 0);
}

LanguageLineCounts count_tree_lines(git_repository* repo, const git_tree* tree) {
  LanguageLineCounts counts;
  visit(repo, tree, counts);
  return counts;
}

LanguageLineCounts TreeLineCounter::count(const git_tree* tree) {
  if (naive_) return count_tree_lines(repo_, tree);
  const git_oid& id = *git_tree_id(tree);
  auto known = trees_.find(id);
  // tally_entries adds subtrees to trees_ and may rehash it, so the iterator is taken afresh from
  // emplace.
  if (known == trees_.end()) known = trees_.emplace(id, tally_entries(tree)).first;
  LanguageLineCounts counts;
  const auto languages = all_languages();
  for (const auto& [language, lines] : known->second) counts[languages[language].name] = lines;
  return counts;
}

const TreeLineCounter::Tally& TreeLineCounter::tally_of(const git_oid& tree_id) {
  if (auto known = trees_.find(tree_id); known != trees_.end()) return known->second;
  Tally tally;
  if (TreePtr tree = lookup_tree(repo_, tree_id)) tally = tally_entries(tree.get());
  // An unreadable tree is stored with an empty tally, so it is not looked up again.
  return trees_.emplace(tree_id, std::move(tally)).first->second;
}

TreeLineCounter::Tally TreeLineCounter::tally_entries(const git_tree* tree) {
  Tally tally;
  // Keeps the tally sorted with one item per language: with (2, 10) and (7, 5) held, adding 3
  // lines for 4 inserts between them, and adding 1 line for 7 makes that item 6.
  auto add = [&tally](std::uint8_t language, std::uint64_t lines) {
    auto at = std::lower_bound(tally.begin(), tally.end(), language,
                               [](const auto& item, std::uint8_t key) { return item.first < key; });
    if (at != tally.end() && at->first == language) at->second += lines;
    else tally.insert(at, {language, lines});
  };
  const std::size_t count = git_tree_entrycount(tree);
  for (std::size_t i = 0; i < count; ++i) {
    const git_tree_entry* entry = git_tree_entry_byindex(tree, i);
    if (!entry) break;
    const git_object_t type = git_tree_entry_type(entry);
    if (type == GIT_OBJECT_TREE) {
      // Values of an unordered_map stay in place when it grows.
      const Tally& subtree = tally_of(*git_tree_entry_id(entry));
      // A subtree found under two names is tallied once but added twice, as the plain walk does.
      for (const auto& [language, lines] : subtree) add(language, lines);
    } else if (type == GIT_OBJECT_BLOB) {
      const auto language = code_language_of(entry);
      if (!language) continue;
      // An unreadable blob adds nothing, while an empty one adds 0 and so still enters its
      // language.
      if (const auto lines = blob_lines(*git_tree_entry_id(entry))) add(*language, *lines);
    }
  }
  return tally;
}

std::optional<std::uint64_t> TreeLineCounter::blob_lines(const git_oid& blob_id) {
  if (auto known = blobs_.find(blob_id); known != blobs_.end()) return known->second;
  // The caller's counts are consulted before the object database; a hit there is not copied into
  // blobs_.
  if (known_) {
    if (auto known = known_->find(blob_id); known != known_->end()) return known->second;
  }
  std::optional<std::uint64_t> lines;
  if (BlobPtr blob = lookup_blob(repo_, blob_id))
    lines = count_text_lines(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                             static_cast<std::size_t>(git_blob_rawsize(blob.get())));
  // Failures are stored too, as an empty optional, so a blob that could not be read is not tried
  // again.
  blobs_.emplace(blob_id, lines);
  return lines;
}

}  // namespace tallyra
