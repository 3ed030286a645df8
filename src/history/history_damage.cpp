/*
 * Looks for an object that an index's commits need and that cannot be read, and gives back the
 * error for it. Records are first sifted by their exactness flags, so an index with nothing
 * doubtful costs no repository access. Unreadable commits are then tried again, ahead of any tree
 * walk. Last come the trees of the doubtful records, sharing one set of visited trees, so a
 * subtree common to many commits is walked once.
 */
#include "history/history_damage.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "history/diff/tree_entries.h"
#include "history/git/commit_header.h"
#include "history/git/repository.h"

namespace tallyra {
namespace {

// Inexact records looked into before the answer is taken as it stands.
constexpr std::size_t kRecordsToExamine = 8;

using OidSet = std::unordered_set<git_oid, OidHash, OidEqual>;

// The first object below the tree `root` (the tree included) that cannot be
// read; trees already in `seen` are known to be whole.
Status find_unreadable(git_repository* repo, git_odb* odb, const git_oid& root, OidSet& seen) {
  std::vector<git_oid> trees{root};
  while (!trees.empty()) {
    const git_oid id = trees.back();
    trees.pop_back();
    // Marked before it is read, which is sound because a failed read ends the whole search.
    if (!seen.insert(id).second) continue;
    git_tree* raw = nullptr;
    if (int code = git_tree_lookup(&raw, repo, &id)) return unreadable_object(id, code);
    const TreePtr tree(raw);
    for (std::size_t i = 0, count = git_tree_entrycount(tree.get()); i < count; ++i) {
      const git_tree_entry* entry = git_tree_entry_byindex(tree.get(), i);
      // A submodule entry names a commit of another repository, so its absence here is no damage.
      if (!entry || is_submodule(entry)) continue;
      const git_oid* entry_id = git_tree_entry_id(entry);
      if (is_tree(entry)) {
        trees.push_back(*entry_id);
        continue;
      }
      std::size_t size = 0;
      git_object_t type = GIT_OBJECT_INVALID;
      if (int code = git_odb_read_header(&size, &type, odb, entry_id)) return unreadable_object(*entry_id, code);
    }
  }
  return ok_status();
}

}  // namespace

Status find_history_damage(std::string_view path, const HistoryIndex& index, unsigned parts,
                           const HistoryOptions& options) {
  const bool every_record = options.plain() && (parts & (kChangesPart | kLinesPart));
  // A part that was asked for but never computed does not by itself make a record doubtful.
  const auto needs_look = [&](const CommitRecord& record) {
    return !record.readable || every_record ||
           ((parts & kChangesPart) && record.has_changes && !record.exact_changes) ||
           ((parts & kLinesPart) && record.has_lines && (!record.tree_readable || !record.exact_lines));
  };
  if (std::none_of(index.records.begin(), index.records.end(), needs_look)) return ok_status();
  auto opened = open_repository(path);
  if (!opened) return ok_status();  // gone since: the answer stands as it was read
  git_repository* repo = opened->get();
  for (const CommitRecord& record : index.records) {
    if (!record.readable) {
      auto header = read_commit_header(repo, record.id);
      if (!header) return Error{header.error()};
    }
  }
  git_odb* raw_odb = nullptr;
  if (git_repository_odb(&raw_odb, repo) != 0) return ok_status();
  const std::unique_ptr<git_odb, GitFree<git_odb, git_odb_free>> odb(raw_odb);
  OidSet seen;
  std::size_t examined = 0;
  for (std::size_t i = 0; i < index.records.size() && (every_record || examined < kRecordsToExamine); ++i) {
    const CommitRecord& record = index.records[i];
    // A record that was not readable holds no tree id to walk, even if its commit could be read
    // just now.
    if (!record.readable || !needs_look(record)) continue;
    ++examined;
    if (auto found = find_unreadable(repo, odb.get(), record.tree, seen); !found) return found;
    // The diff also read the first parent's tree.
    if ((parts & kChangesPart) && !record.cut && i > 0 && index.records[i - 1].readable) {
      // Records run oldest first, so the one before is the first parent; a cut commit was diffed
      // without one.
      if (auto found = find_unreadable(repo, odb.get(), index.records[i - 1].tree, seen); !found) return found;
    }
  }
  return ok_status();
}

}  // namespace tallyra
