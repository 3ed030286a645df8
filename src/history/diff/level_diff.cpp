#include "history/diff/level_diff.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "history/diff/tree_entries.h"

namespace tallyra {
namespace {

// Every folder path met, once: its parent and its name. A folder's full path
// is spelled out only where a blob below it is listed, so a deep tree costs
// memory in proportion to its number of folders, not to the sum of their
// path lengths.
class FolderNames {
 public:
  static constexpr std::uint32_t kRoot = 0;

  std::uint32_t child(std::uint32_t parent, std::string_view name) {
    std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
    key += name;
    auto [at, added] = index_.try_emplace(std::move(key), static_cast<std::uint32_t>(nodes_.size()));
    if (added) nodes_.push_back({parent, std::string(name)});
    return at->second;
  }

  // "" for the root, else the names joined and ended by "/".
  std::string path(std::uint32_t folder) const {
    std::vector<std::uint32_t> chain;
    for (; folder != kRoot; folder = nodes_[folder].parent) chain.push_back(folder);
    std::string path;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
      path += nodes_[*at].name;
      path += '/';
    }
    return path;
  }

 private:
  struct Node {
    std::uint32_t parent;
    std::string name;
  };
  std::vector<Node> nodes_{{kRoot, ""}};
  std::unordered_map<std::string, std::uint32_t> index_;
};

// Two versions of one folder (either may be absent) in one commit.
struct FolderPair {
  std::uint32_t folder;  // in `FolderNames`
  git_oid old_id;
  git_oid new_id;
  bool has_old;
  bool has_new;
  std::uint32_t commit;
};

class LevelWalker {
 public:
  LevelWalker(git_repository* repo, std::vector<LineChanges>& direct, std::vector<BlobChange>& blobs)
      : repo_(repo), direct_(direct), blobs_(blobs) {}

  // Diffs one level; fills the next. False when a tree cannot be read.
  bool level(std::vector<FolderPair>& pairs, std::vector<FolderPair>& next) {
    std::stable_sort(pairs.begin(), pairs.end(), [](const FolderPair& a, const FolderPair& b) {
      if (a.folder != b.folder) return a.folder < b.folder;
      return a.commit < b.commit;
    });
    TreePtr latest;  // the last version read of the current folder
    const FolderPair* latest_pair = nullptr;
    for (const FolderPair& pair : pairs) {
      if (!latest_pair || latest_pair->folder != pair.folder) latest.reset();
      latest_pair = &pair;
      folder_path_.reset();
      TreePtr old_owner, new_owner;
      const git_tree* old_tree = nullptr;
      const git_tree* new_tree = nullptr;
      if (pair.has_old && !(old_tree = version(pair.old_id, latest, old_owner))) return false;
      if (pair.has_new && !(new_tree = version(pair.new_id, latest, new_owner))) return false;
      pair_ = &pair;
      next_ = &next;
      if (old_tree && new_tree)
        both_trees(old_tree, new_tree);
      else if (old_tree)
        whole_tree(old_tree, true);
      else if (new_tree)
        whole_tree(new_tree, false);
      if (new_owner)
        latest = std::move(new_owner);
      else if (old_owner && !new_tree)
        latest = std::move(old_owner);
    }
    return true;
  }

 private:
  // A folder version: the one read last when the id matches, else read now.
  const git_tree* version(const git_oid& id, const TreePtr& latest, TreePtr& owner) {
    if (latest && git_oid_equal(git_tree_id(latest.get()), &id)) return latest.get();
    owner = lookup_tree(repo_, id);
    return owner.get();
  }

  void both_trees(const git_tree* old_tree, const git_tree* new_tree) {
    const auto old_entries = ordered_entries(old_tree);
    const auto new_entries = ordered_entries(new_tree);
    std::size_t i = 0, j = 0;
    while (i < old_entries.size() || j < new_entries.size()) {
      int order;
      if (i == old_entries.size())
        order = 1;
      else if (j == new_entries.size())
        order = -1;
      else
        order = git_tree_entry_cmp(old_entries[i], new_entries[j]);
      if (order < 0)
        one_side(old_entries[i++], true);
      else if (order > 0)
        one_side(new_entries[j++], false);
      else
        both_sides(old_entries[i++], new_entries[j++]);
    }
  }

  void whole_tree(const git_tree* tree, bool deleted) {
    for (const git_tree_entry* entry : ordered_entries(tree)) one_side(entry, deleted);
  }

  void one_side(const git_tree_entry* entry, bool deleted) {
    const git_oid* id = git_tree_entry_id(entry);
    if (is_tree(entry)) {
      next_->push_back(
          {subfolder(entry), deleted ? *id : git_oid{}, deleted ? git_oid{} : *id, deleted, !deleted, pair_->commit});
    } else if (is_submodule(entry)) {
      // A submodule reads as the one line "Subproject commit <id>".
      ++(deleted ? direct_[pair_->commit].deletions : direct_[pair_->commit].additions);
    } else {
      blob(entry, deleted ? id : nullptr, deleted ? nullptr : id);
    }
  }

  void both_sides(const git_tree_entry* old_entry, const git_tree_entry* new_entry) {
    const git_oid* old_id = git_tree_entry_id(old_entry);
    const git_oid* new_id = git_tree_entry_id(new_entry);
    const bool same_id = git_oid_equal(old_id, new_id);
    if (is_tree(old_entry)) {
      if (!same_id) next_->push_back({subfolder(old_entry), *old_id, *new_id, true, true, pair_->commit});
    } else if (mode_type(old_entry) != mode_type(new_entry)) {  // libgit2 splits a type change in two
      one_side(old_entry, true);
      one_side(new_entry, false);
    } else if (same_id) {
      // unchanged, or only the executable bit moved
    } else if (is_submodule(old_entry)) {
      ++direct_[pair_->commit].deletions;
      ++direct_[pair_->commit].additions;
    } else {
      blob(old_entry, old_id, new_id);
    }
  }

  std::uint32_t subfolder(const git_tree_entry* entry) {
    return names_.child(pair_->folder, git_tree_entry_name(entry));
  }

  void blob(const git_tree_entry* entry, const git_oid* old_id, const git_oid* new_id) {
    if (!folder_path_) folder_path_ = names_.path(pair_->folder);
    BlobChange change{
        *folder_path_ + git_tree_entry_name(entry), {}, {}, old_id != nullptr, new_id != nullptr, pair_->commit};
    if (old_id) change.old_id = *old_id;
    if (new_id) change.new_id = *new_id;
    blobs_.push_back(std::move(change));
  }

  git_repository* repo_;
  std::vector<LineChanges>& direct_;
  std::vector<BlobChange>& blobs_;
  const FolderPair* pair_ = nullptr;
  std::vector<FolderPair>* next_ = nullptr;
  FolderNames names_;
  std::optional<std::string> folder_path_;  // of `pair_`, once a blob needs it
};

}  // namespace

bool level_diff(git_repository* repo, const std::vector<RootPair>& roots, std::vector<LineChanges>& direct,
                std::vector<BlobChange>& blobs, std::vector<char>& unread, HistoryProgress* progress) {
  // The roots: a commit tree that cannot be read means no changes, a parent
  // tree that cannot be read means an empty old side. Both are read here in
  // history order, which for the one root folder is also the cheap order.
  std::vector<FolderPair> pairs;
  TreePtr previous;
  if (progress) progress->begin_pass(roots.size(), pass_weight::kTrees);
  HistoryTicks ticks(progress);
  for (const RootPair& root : roots) {
    if (!ticks.step()) return true;
    TreePtr tree = lookup_tree(repo, root.tree_id);
    if (!tree) {
      unread[root.commit] = 1;
      continue;
    }
    bool has_old = false;
    if (root.has_parent_tree) {
      if (previous && git_oid_equal(git_tree_id(previous.get()), &root.parent_tree_id))
        has_old = true;
      else
        has_old = lookup_tree(repo, root.parent_tree_id) != nullptr;
      if (!has_old) unread[root.commit] = 1;
    }
    if (has_old && git_oid_equal(&root.parent_tree_id, &root.tree_id)) {
      previous = std::move(tree);
      continue;  // nothing changed
    }
    pairs.push_back(
        {FolderNames::kRoot, has_old ? root.parent_tree_id : git_oid{}, root.tree_id, has_old, true, root.commit});
    previous = std::move(tree);
  }
  LevelWalker walker(repo, direct, blobs);
  while (!pairs.empty()) {
    if (is_cancelled(progress)) return true;
    std::vector<FolderPair> next;
    if (!walker.level(pairs, next)) return false;
    pairs = std::move(next);
  }
  return true;
}

}  // namespace tallyra
