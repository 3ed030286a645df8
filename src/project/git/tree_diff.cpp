/*
 * Finds the files that differ between two trees and counts their added and deleted lines, in
 * separate stages. TreeDiffer walks both trees side by side and lists the changed blobs without
 * reading them; only submodule changes are counted at once. The lists are meant to be sorted by
 * path and commit, so that diff_blob_changes can reuse a blob it has just read as the old side of
 * the path's next change. count_blob_changes takes the same list when only the line counts of new
 * blobs are wanted.
 */
#include "project/git/tree_diff.h"

#include "project/git/tree_entries.h"
#include "project/git/tree_lines.h"

#include <algorithm>
#include <vector>

namespace tallyra {
namespace {

// Restores the path to its length on leaving a tree entry.
class PathScope {
 public:
  // The length is taken before the name is added: src/ becomes src/a.c and returns to src/ in the
  // destructor. Scopes must therefore nest, as they share one string.
  PathScope(std::string& path, const git_tree_entry* entry, bool as_folder) : path_(path), length_(path.size()) {
    path_ += git_tree_entry_name(entry);
    if (as_folder) path_ += '/';
  }
  ~PathScope() { path_.resize(length_); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  std::string& path_;
  size_t length_;
};

}  // namespace

// Lists what changed from old_tree to new_tree; a null old_tree makes everything in new_tree an
// addition. The commit number is only stamped on each listed blob, so that lists of several
// commits can be merged.
TreeChanges TreeDiffer::changes(const git_tree* old_tree, const git_tree* new_tree, std::uint32_t commit) {
  // Needed on every call, since the previous result was moved out.
  result_ = {};
  commit_ = commit;
  path_.clear();
  result_.ok = old_tree ? diff_trees(old_tree, new_tree) : whole_tree(new_tree, Side::kNew);
  // A failed walk may have stopped halfway, so its partial list is dropped.
  if (!result_.ok) result_.blobs.clear();
  return std::move(result_);
}

// Merges two lists in the same order: the smaller entry exists on its side only, equal ones are
// compared. Old a, b and new b, c give a deleted, b compared and c added.
bool TreeDiffer::diff_trees(const git_tree* old_tree, const git_tree* new_tree) {
  const auto old_entries = ordered_entries(old_tree);
  const auto new_entries = ordered_entries(new_tree);
  size_t i = 0, j = 0;
  while (i < old_entries.size() || j < new_entries.size()) {
    int order;
    if (i == old_entries.size()) order = 1;
    else if (j == new_entries.size()) order = -1;
    else order = git_tree_entry_cmp(old_entries[i], new_entries[j]);
    bool ok;
    if (order < 0) ok = one_side(old_entries[i++], Side::kOld);
    else if (order > 0) ok = one_side(new_entries[j++], Side::kNew);
    else {
      ok = both_sides(old_entries[i], new_entries[j]);
      ++i;
      ++j;
    }
    if (!ok) return false;
  }
  // Reached only when all folders below were read, so both trees can be remembered as readable.
  readable_[*git_tree_id(old_tree)] = true;
  readable_[*git_tree_id(new_tree)] = true;
  return true;
}

bool TreeDiffer::whole_tree(const git_tree* tree, Side side) {
  for (const git_tree_entry* entry : ordered_entries(tree))
    if (!one_side(entry, side)) return false;
  readable_[*git_tree_id(tree)] = true;
  return true;
}

// Handles an entry that exists on one side only, going down into folders so that each file below
// is listed singly.
bool TreeDiffer::one_side(const git_tree_entry* entry, Side side) {
  const bool folder = is_tree(entry);
  PathScope scope(path_, entry, folder);
  if (folder) {
    TreePtr subtree = lookup_tree(repo_, *git_tree_entry_id(entry));
    return subtree && whole_tree(subtree.get(), side);
  }
  if (is_submodule(entry)) {
    // A submodule reads as the one line "Subproject commit <id>".
    ++(side == Side::kOld ? result_.direct.deletions : result_.direct.additions);
    return true;
  }
  const git_oid* id = git_tree_entry_id(entry);
  if (side == Side::kOld) blob_change(id, nullptr);
  else blob_change(nullptr, id);
  return true;
}

bool TreeDiffer::both_sides(const git_tree_entry* old_entry, const git_tree_entry* new_entry) {
  const git_oid* old_id = git_tree_entry_id(old_entry);
  const git_oid* new_id = git_tree_entry_id(new_entry);
  const bool same_id = git_oid_equal(old_id, new_id);
  // Testing the old entry is enough: git_tree_entry_cmp orders a folder as if its name ended in a
  // slash, so a file and a folder of the same name never compare equal.
  if (is_tree(old_entry)) {
    // Equal folders have nothing to list, but one with an unreadable folder below still fails the
    // diff.
    if (same_id) return readable(*old_id);
    PathScope scope(path_, old_entry, true);
    TreePtr old_tree = lookup_tree(repo_, *old_id);
    TreePtr new_tree = lookup_tree(repo_, *new_id);
    return old_tree && new_tree && diff_trees(old_tree.get(), new_tree.get());
  }
  if (mode_type(old_entry) != mode_type(new_entry))  // libgit2 splits a type change in two
    return one_side(old_entry, Side::kOld) && one_side(new_entry, Side::kNew);
  if (same_id) return true;  // unchanged, or only the executable bit moved
  if (is_submodule(old_entry)) {
    // The id in the submodule's one line changed, which makes one line deleted and one added.
    ++result_.direct.deletions;
    ++result_.direct.additions;
    return true;
  }
  PathScope scope(path_, old_entry, false);
  blob_change(old_id, new_id);
  return true;
}

void TreeDiffer::blob_change(const git_oid* old_id, const git_oid* new_id) {
  // Copies the path, because the enclosing scope shortens path_ again. A null id marks the side on
  // which the file is absent.
  BlobChange change{path_, {}, {}, old_id != nullptr, new_id != nullptr, commit_};
  if (old_id) change.old_id = *old_id;
  if (new_id) change.new_id = *new_id;
  result_.blobs.push_back(std::move(change));
}

// Tells whether a tree and all folders below it can be read; files are not looked at. Results,
// failures included, are remembered by tree id, so a folder shared by many commits is walked once.
bool TreeDiffer::readable(const git_oid& tree_id) {
  if (auto known = readable_.find(tree_id); known != readable_.end()) return known->second;
  bool ok = false;
  if (TreePtr tree = lookup_tree(repo_, tree_id)) {
    ok = true;
    const size_t count = git_tree_entrycount(tree.get());
    for (size_t i = 0; i < count && ok; ++i) {
      const git_tree_entry* entry = git_tree_entry_byindex(tree.get(), i);
      if (entry && is_tree(entry)) ok = readable(*git_tree_entry_id(entry));
    }
  }
  readable_[tree_id] = ok;
  return ok;
}

}  // namespace tallyra

namespace tallyra {

void sort_blob_changes(std::vector<BlobChange>& changes) {
  // Stable: within a commit the walk listed a deletion before its addition.
  std::stable_sort(changes.begin(), changes.end(), [](const BlobChange& a, const BlobChange& b) {
    // Path comes first, so that all changes of one file stand together in commit order.
    if (int order = a.path.compare(b.path)) return order < 0;
    return a.commit < b.commit;
  });
}

// Adds each change's lines to the sums of its commit. sums and failed must have a slot for every
// commit number in the list. One unreadable blob marks the whole commit as failed; its sum may
// then hold a part of its changes, so failed has to be checked before the sum is used.
void diff_blob_changes(git_repository* repo, std::span<const BlobChange> changes, std::vector<LineChanges>& sums,
                       std::vector<char>& failed, BlobLines* lines) {
  // The blob last read at the current path: usually the old side of the
  // path's next change.
  BlobPtr latest;
  const std::string* latest_path = nullptr;
  for (const BlobChange& change : changes) {
    if (failed[change.commit]) continue;
    if (!latest_path || *latest_path != change.path) latest.reset();
    latest_path = &change.path;
    const git_blob* old_blob = nullptr;
    BlobPtr old_owner, new_blob;
    bool ok = true;
    if (change.has_old) {
      // The ids must match: the path's previous change may have been skipped or have left a
      // different blob.
      if (latest && git_oid_equal(git_blob_id(latest.get()), &change.old_id)) {
        old_blob = latest.get();
      } else {
        old_owner = lookup_blob(repo, change.old_id);
        ok = old_owner != nullptr;
        old_blob = old_owner.get();
      }
    }
    if (ok && change.has_new) ok = (new_blob = lookup_blob(repo, change.new_id)) != nullptr;
    LineChanges changed;
    // git_diff_blobs takes a null blob as an empty side, so a new file counts as all additions and
    // a removed one as all deletions.
    if (ok)
      ok = git_diff_blobs(old_blob, change.path.c_str(), new_blob.get(), change.path.c_str(), nullptr, nullptr,
                          nullptr, nullptr, count_diff_line, &changed) == 0;
    if (!ok) {
      failed[change.commit] = 1;
      continue;
    }
    sums[change.commit].additions += changed.additions;
    sums[change.commit].deletions += changed.deletions;
    if (lines && new_blob)
      lines->try_emplace(change.new_id, count_text_lines(static_cast<const char*>(git_blob_rawcontent(new_blob.get())),
                                                         static_cast<std::size_t>(git_blob_rawsize(new_blob.get()))));
    // The new side is the likely old side of the next change. After a deletion the old blob is
    // kept, as a following addition does not need it but a later change with the same id can.
    if (new_blob) latest = std::move(new_blob);
    else if (old_owner) latest = std::move(old_owner);
  }
}

}  // namespace tallyra

namespace tallyra {

// Reads each distinct new blob once, skipping ids already in lines. A blob that cannot be read
// gets no entry, and no failure is reported.
void count_blob_changes(git_repository* repo, std::span<const BlobChange> changes, BlobLines& lines) {
  for (const BlobChange& change : changes) {
    if (!change.has_new || lines.contains(change.new_id)) continue;
    if (BlobPtr blob = lookup_blob(repo, change.new_id))
      lines.emplace(change.new_id, count_text_lines(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                                                    static_cast<std::size_t>(git_blob_rawsize(blob.get()))));
  }
}

}  // namespace tallyra
