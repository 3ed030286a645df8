#include "project/git/tree_diff.h"

#include <algorithm>
#include <vector>

namespace tallyra {
namespace {

constexpr unsigned kModeTypeMask = 0170000;

unsigned mode_type(const git_tree_entry* entry) {
  return static_cast<unsigned>(git_tree_entry_filemode(entry)) & kModeTypeMask;
}

bool is_tree(const git_tree_entry* entry) { return mode_type(entry) == GIT_FILEMODE_TREE; }
bool is_submodule(const git_tree_entry* entry) { return mode_type(entry) == GIT_FILEMODE_COMMIT; }

bool before(const git_tree_entry* a, const git_tree_entry* b) { return git_tree_entry_cmp(a, b) < 0; }

// Entries in git's path order (a tree sorts as its name followed by "/"), the
// order libgit2's tree iterator visits them in; stored trees are normally in
// it already.
std::vector<const git_tree_entry*> ordered_entries(const git_tree* tree) {
  std::vector<const git_tree_entry*> entries;
  const size_t count = git_tree_entrycount(tree);
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i)
    if (const git_tree_entry* entry = git_tree_entry_byindex(tree, i)) entries.push_back(entry);
  if (!std::is_sorted(entries.begin(), entries.end(), before))
    std::stable_sort(entries.begin(), entries.end(), before);
  return entries;
}

int count_line(const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
  auto* sums = static_cast<LineChanges*>(payload);
  if (line->origin == GIT_DIFF_LINE_ADDITION) ++sums->additions;
  else if (line->origin == GIT_DIFF_LINE_DELETION) ++sums->deletions;
  return 0;
}

// Restores the path to its length on leaving a tree entry.
class PathScope {
 public:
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

DiffResult TreeDiffer::diff(const git_tree* old_tree, const git_tree* new_tree) {
  sums_ = {};
  path_.clear();
  const bool ok = old_tree ? diff_trees(old_tree, new_tree) : whole_tree(new_tree, Side::kNew);
  if (!ok) return {};
  return {true, sums_};
}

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

bool TreeDiffer::one_side(const git_tree_entry* entry, Side side) {
  const bool folder = is_tree(entry);
  PathScope scope(path_, entry, folder);
  if (folder) {
    TreePtr subtree = lookup_tree(repo_, *git_tree_entry_id(entry));
    return subtree && whole_tree(subtree.get(), side);
  }
  if (is_submodule(entry)) {
    // A submodule reads as the one line "Subproject commit <id>".
    ++(side == Side::kOld ? sums_.deletions : sums_.additions);
    return true;
  }
  const git_oid* id = git_tree_entry_id(entry);
  return side == Side::kOld ? diff_blobs(id, nullptr) : diff_blobs(nullptr, id);
}

bool TreeDiffer::both_sides(const git_tree_entry* old_entry, const git_tree_entry* new_entry) {
  const git_oid* old_id = git_tree_entry_id(old_entry);
  const git_oid* new_id = git_tree_entry_id(new_entry);
  const bool same_id = git_oid_equal(old_id, new_id);
  if (is_tree(old_entry)) {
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
    ++sums_.deletions;
    ++sums_.additions;
    return true;
  }
  PathScope scope(path_, old_entry, false);
  return diff_blobs(old_id, new_id);
}

bool TreeDiffer::diff_blobs(const git_oid* old_id, const git_oid* new_id) {
  const bool forward = direction_ == Direction::kForward;
  const git_oid* met_again = forward ? old_id : new_id;  // what the previous diff here kept
  const git_oid* to_keep = forward ? new_id : old_id;    // what the next diff here will meet
  const auto latest = latest_.find(path_);
  const git_blob* reused = nullptr;
  BlobPtr reused_owner, kept;
  if (met_again) {
    if (latest != latest_.end() && git_oid_equal(git_blob_id(latest->second.get()), met_again)) {
      reused = latest->second.get();
    } else {
      if (!(reused_owner = lookup_blob(repo_, *met_again))) return false;
      reused = reused_owner.get();
    }
  }
  if (to_keep && !(kept = lookup_blob(repo_, *to_keep))) return false;
  const git_blob* old_blob = forward ? reused : kept.get();
  const git_blob* new_blob = forward ? kept.get() : reused;
  if (git_diff_blobs(old_blob, path_.c_str(), new_blob, path_.c_str(), nullptr, nullptr, nullptr, nullptr, count_line,
                     &sums_) != 0)
    return false;
  if (kept) {
    if (latest != latest_.end()) latest->second = std::move(kept);
    else latest_.emplace(path_, std::move(kept));
  } else if (latest != latest_.end()) {
    latest_.erase(latest);
  }
  return true;
}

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
