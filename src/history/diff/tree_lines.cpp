/*
 * Counts lines of code per language in git trees, taking the language from an entry's name and the
 * lines from its blob. The plain walk reads each blob it counts anew, while `TreeLineCounter`
 * first looks among its own results and the caller's by object id and reads only what neither
 * holds. Both keep a stack of frames that own the trees they look up, and both gather tallies
 * sorted by catalog index, which `counts_of` turns into names.
 */
#include "history/diff/tree_lines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "history/git/text.h"
#include "languages/catalog.h"

namespace tallyra {
namespace {

std::uint64_t lines_of(const git_blob* blob) {
  return count_text_lines(static_cast<const char*>(git_blob_rawcontent(blob)),
                          static_cast<std::size_t>(git_blob_rawsize(blob)));
}

// A blob is read whole into memory; one larger than this (a few bytes of a
// pack can inflate to gigabytes) is left out like one that cannot be read.
constexpr std::size_t kLargestCountedBlob = std::size_t{1} << 30;

// The binary search needs the tally sorted with one item per language, so a new language goes in
// at its place: 5 added to items for 2 and 9 lands between them. Zero lines still insert an item.
void add_lines(LanguageTally& tally, std::uint8_t language, std::uint64_t lines) {
  auto at = std::lower_bound(tally.begin(), tally.end(), language,
                             [](const auto& item, std::uint8_t key) { return item.first < key; });
  if (at != tally.end() && at->first == language)
    at->second += lines;
  else
    tally.insert(at, {language, lines});
}

void add_tally(TreeTally& into, const TreeTally& part) {
  for (const auto& [language, lines] : part.lines) add_lines(into.lines, language, lines);
  into.complete = into.complete && part.complete;
}

// One tree being visited: the entry to look at next.
struct Frame {
  TreePtr owner;  // empty for the caller's tree
  const git_tree* tree;
  std::size_t next = 0;
};

}  // namespace

std::optional<std::uint64_t> read_blob_lines(git_repository* repo, const git_oid& id) {
  // Size first, so that a blob over the limit is turned down before it is loaded; one of exactly 1
  // GiB is still read.
  const std::optional<std::size_t> size = object_size(repo, id);
  if (!size || *size > kLargestCountedBlob) return std::nullopt;
  BlobPtr blob = lookup_blob(repo, id);
  if (!blob) return std::nullopt;
  return lines_of(blob.get());
}

std::optional<std::uint8_t> code_language_of(const git_tree_entry* entry) {
  // Built on the first call, and only once even when threads race for it. An index is kept in one
  // byte, so the catalog must hold no more than 256 languages.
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

std::uint64_t count_text_lines(const char* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint64_t feeds = static_cast<std::uint64_t>(std::count(data, data + size, '\n'));
  // Two lines either way: `a\nb` has one feed and an open last line, `a\nb\n` has two feeds and no
  // open line.
  return feeds + (data[size - 1] != '\n' ? 1 : 0);
}

LanguageLineCounts counts_of(const LanguageTally& tally) {
  LanguageLineCounts counts;
  const auto languages = all_languages();
  for (const auto& [language, lines] : tally) counts[languages[language].name] = lines;
  return counts;
}

LanguageLineCounts count_tree_lines(git_repository* repo, const git_tree* tree) {
  return counts_of(naive_tree_tally(repo, tree));
}

LanguageTally naive_tree_tally(git_repository* repo, const git_tree* tree) {
  LanguageTally tally;
  std::vector<Frame> stack;
  stack.push_back({nullptr, tree});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const git_tree_entry* entry =
        frame.next < git_tree_entrycount(frame.tree) ? git_tree_entry_byindex(frame.tree, frame.next++) : nullptr;
    if (!entry) {  // done, or no entry where one should be: leave this tree
      stack.pop_back();
      continue;
    }
    const git_object_t type = git_tree_entry_type(entry);
    if (type == GIT_OBJECT_TREE) {
      if (TreePtr subtree = lookup_tree(repo, *git_tree_entry_id(entry))) {
        // Taken before the move empties `subtree`. The push may leave `frame` dangling, so nothing
        // may use it until the next round fetches it again.
        const git_tree* raw = subtree.get();
        stack.push_back({std::move(subtree), raw});
      }
    } else if (type == GIT_OBJECT_BLOB) {
      const auto language = code_language_of(entry);
      if (!language) continue;
      if (const auto lines = read_blob_lines(repo, *git_tree_entry_id(entry))) add_lines(tally, *language, *lines);
    }
  }
  return tally;
}

LanguageLineCounts TreeLineCounter::count(const git_tree* tree) {
  if (naive_) return count_tree_lines(repo_, tree);
  return counts_of(tally(*git_tree_id(tree)).lines);
}

// This counter's own tallies count even when incomplete, so an unreadable tree is not tried again
// during its life. Incomplete ones from the caller are passed over, which gives the missing
// objects another try.
const TreeTally* TreeLineCounter::known_tally(const git_oid& tree_id) const {
  if (auto found = trees_.find(tree_id); found != trees_.end()) return &found->second;
  if (known_.trees) {
    if (auto found = known_.trees->find(tree_id); found != known_.trees->end() && found->second.complete)
      return &found->second;
  }
  return nullptr;
}

// The result refers into `trees_` or the caller's map. Both keep their elements in place as they
// grow, so later calls do not invalidate it.
const TreeTally& TreeLineCounter::tally(const git_oid& tree_id) {
  if (const TreeTally* known = known_tally(tree_id)) return *known;
  // Depth first with a stack of its own; a subtree's tally is added to its
  // parent's when the subtree is done.
  struct Visit {
    Frame frame;
    git_oid id;
    TreeTally tally;
  };
  std::vector<Visit> stack;
  const auto enter = [&](const git_oid& id) -> bool {
    TreePtr tree = lookup_tree(repo_, id);
    if (!tree) {
      trees_.emplace(id, TreeTally{{}, false});
      return false;
    }
    const git_tree* raw = tree.get();
    stack.push_back({{std::move(tree), raw}, id, {}});
    return true;
  };
  if (!enter(tree_id)) return trees_.at(tree_id);
  while (!stack.empty()) {
    Visit& visit = stack.back();
    Frame& frame = visit.frame;
    const git_tree_entry* entry =
        frame.next < git_tree_entrycount(frame.tree) ? git_tree_entry_byindex(frame.tree, frame.next++) : nullptr;
    if (!entry) {
      const git_oid id = visit.id;
      // Stored before the pop destroys `visit`; the parent then adds from the stored tally. As
      // each finished subtree gets an entry of its own, the same folder met again, even later in
      // this walk, is added without a visit and counts once per place it appears.
      auto done = trees_.insert_or_assign(id, std::move(visit.tally)).first;
      stack.pop_back();
      if (!stack.empty()) add_tally(stack.back().tally, done->second);
      continue;
    }
    const git_object_t type = git_tree_entry_type(entry);
    if (type == GIT_OBJECT_TREE) {
      const git_oid& id = *git_tree_entry_id(entry);
      if (const TreeTally* known = known_tally(id))
        add_tally(visit.tally, *known);
      else if (!enter(id))
        visit.tally.complete = false;  // a failed enter pushed nothing: `visit` is still valid
    } else if (type == GIT_OBJECT_BLOB) {
      // Settled before the blob is touched: a file outside the code languages is not read, so a
      // missing one does not make the tally incomplete.
      const auto language = languages_.of(entry);
      if (!language) continue;
      if (const auto lines = blob_lines(*git_tree_entry_id(entry)))
        add_lines(visit.tally.lines, *language, *lines);
      else
        visit.tally.complete = false;
    }
  }
  return trees_.at(tree_id);
}

std::optional<std::uint8_t> CodeLanguages::of(const git_tree_entry* entry) {
  const std::string_view name = git_tree_entry_name(entry);
  // Looks up by view, without building a string. The stored value may itself be none, so names
  // without a language are answered from here too.
  if (auto known = known_.find(name); known != known_.end()) return known->second;
  const std::optional<std::uint8_t> language = code_language_of(entry);
  known_.emplace(name, language);
  return language;
}

std::optional<std::uint64_t> TreeLineCounter::blob_lines(const git_oid& blob_id) {
  // Each way out passes through here, so the recorder gets remembered counts as well as fresh
  // ones; an id it already holds keeps its count.
  const auto answer = [&](std::optional<std::uint64_t> lines) {
    if (record_ && lines) record_->try_emplace(blob_id, *lines);
    return lines;
  };
  if (auto known = blobs_.find(blob_id); known != blobs_.end()) return answer(known->second);
  for (const BlobLines* seed : {known_.blobs, known_.more_blobs}) {
    if (!seed) continue;
    if (auto known = seed->find(blob_id); known != seed->end()) return answer(known->second);
  }
  const std::optional<std::uint64_t> lines = read_blob_lines(repo_, blob_id);
  // A failed read is stored as none, so this counter does not try the blob again.
  blobs_.emplace(blob_id, lines);
  return answer(lines);
}

}  // namespace tallyra
