#include "history/diff/level_diff.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "history/diff/tree_entries.h"
#include "history/git/repository.h"
#include "history/git/repository_workers.h"

namespace tallyra {
namespace {

// Every folder path met, once: its parent and its name. A folder's full path
// is spelled out only where a blob below it is listed, so a deep tree costs
// memory in proportion to its number of folders, not to the sum of their
// path lengths. Shared by the threads of a walk: which folder gets which
// number depends on their timing, so numbers only ever order the walk.
class FolderNames {
 public:
  static constexpr std::uint32_t kRoot = 0;

  std::uint32_t child(std::uint32_t parent, std::string_view name) {
    std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
    key += name;
    const std::lock_guard lock(mutex_);
    auto [at, added] = index_.try_emplace(std::move(key), static_cast<std::uint32_t>(nodes_.size()));
    if (added) nodes_.push_back({parent, std::string(name)});
    return at->second;
  }

  // "" for the root, else the names joined and ended by "/".
  std::string path(std::uint32_t folder) const {
    const std::lock_guard lock(mutex_);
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
  mutable std::mutex mutex_;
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

// Folder pairs in walk order: by folder, then history order within one.
void sort_pairs(std::vector<FolderPair>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const FolderPair& a, const FolderPair& b) {
    if (a.folder != b.folder) return a.folder < b.folder;
    return a.commit < b.commit;
  });
}

// One thread's walk: its own repository handle and its own findings; the
// folder names are shared.
class LevelWalker {
 public:
  LevelWalker(git_repository* repo, FolderNames& names, PathTable& paths, std::size_t commits)
      : repo_(repo), names_(names), paths_(paths), direct_(commits) {}

  // Diffs sorted pairs of one level, adding the folder pairs of the next
  // level to `next`. False when a tree cannot be read.
  bool level(std::span<const FolderPair> pairs, std::vector<FolderPair>& next) {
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

  // What it found: lines known without blobs, by commit, and the blobs.
  std::vector<LineChanges>& direct() { return direct_; }
  std::vector<BlobChange>& blobs() { return blobs_; }

 private:
  // A folder version: the one read last when the id matches, else read now.
  const git_tree* version(const git_oid& id, const TreePtr& latest, TreePtr& owner) {
    if (latest && git_oid_equal(git_tree_id(latest.get()), &id)) return latest.get();
    owner = lookup_tree(repo_, id);
    return owner.get();
  }

  void both_trees(const git_tree* old_tree, const git_tree* new_tree) {
    ordered_entries(old_tree, old_entries_);
    ordered_entries(new_tree, new_entries_);
    const auto& old_entries = old_entries_;
    const auto& new_entries = new_entries_;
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
    ordered_entries(tree, old_entries_);
    for (const git_tree_entry* entry : old_entries_) one_side(entry, deleted);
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
    BlobChange change{paths_.add(*folder_path_ + git_tree_entry_name(entry)),
                      {},
                      {},
                      old_id != nullptr,
                      new_id != nullptr,
                      languages_.of(entry),
                      pair_->commit};
    if (old_id) change.old_id = *old_id;
    if (new_id) change.new_id = *new_id;
    blobs_.push_back(change);
  }

  git_repository* repo_;
  FolderNames& names_;
  PathTable& paths_;
  std::vector<LineChanges> direct_;
  std::vector<BlobChange> blobs_;
  const FolderPair* pair_ = nullptr;
  std::vector<FolderPair>* next_ = nullptr;
  std::optional<std::string> folder_path_;  // of `pair_`, once a blob needs it
  CodeLanguages languages_;
  // The entries of the trees being compared, kept to spare an allocation
  // per folder version.
  std::vector<const git_tree_entry*> old_entries_, new_entries_;
};

}  // namespace

namespace {

// Where the i-th of `parts` equal parts of `size` items starts.
std::size_t part_start(std::size_t size, std::size_t parts, std::size_t i) { return size * i / parts; }

// The root folders' pairs of roots [begin, end): a commit tree that cannot
// be read means no changes, a parent tree that cannot be read means an empty
// old side. Read in history order, which for the one root folder is also
// the cheap order. False once the build should stop.
bool root_pairs(git_repository* repo, std::span<const RootPair> roots, std::vector<FolderPair>& pairs,
                std::vector<char>& unread, HistoryProgress* progress) {
  TreePtr previous;
  HistoryTicks ticks(progress);
  for (const RootPair& root : roots) {
    if (!ticks.step()) return false;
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
  return true;
}

}  // namespace

bool level_diff(git_repository* repo, const std::vector<RootPair>& roots, std::vector<LineChanges>& direct,
                std::vector<BlobChange>& blobs, PathTable& paths, std::vector<char>& unread, HistoryProgress* progress,
                std::size_t threads) {
  const char* path = git_repository_path(repo);
  const RepositoryWorkers workers(path ? path : "", repo, std::max<std::size_t>(1, threads));
  const std::size_t parts = workers.count();
  if (progress) progress->begin_pass(roots.size(), pass_weight::kTrees);

  // The roots, cut into contiguous runs of history.
  std::vector<std::vector<FolderPair>> found(parts);
  std::vector<char> went_on(parts, 1);
  workers.run([&](std::size_t i) {
    const std::size_t begin = part_start(roots.size(), parts, i), end = part_start(roots.size(), parts, i + 1);
    went_on[i] = root_pairs(workers.repo(i), std::span(roots).subspan(begin, end - begin), found[i], unread, progress);
  });
  std::vector<FolderPair> pairs;
  for (auto& part : found) pairs.insert(pairs.end(), part.begin(), part.end());
  const bool stopped = std::find(went_on.begin(), went_on.end(), 0) != went_on.end();

  // Then level by level. Any cut of a level's sorted pairs walks the same
  // trees: a part only reads again the version of the folder it starts in.
  FolderNames names;
  std::vector<LevelWalker> walkers;
  for (std::size_t i = 0; i < parts; ++i) walkers.emplace_back(workers.repo(i), names, paths, direct.size());
  bool readable = true;
  while (!stopped && readable && !pairs.empty()) {
    if (is_cancelled(progress)) break;
    sort_pairs(pairs);
    std::vector<char> ok(parts, 1);
    workers.run([&](std::size_t i) {
      const std::size_t begin = part_start(pairs.size(), parts, i), end = part_start(pairs.size(), parts, i + 1);
      found[i].clear();
      ok[i] = walkers[i].level(std::span<const FolderPair>(pairs).subspan(begin, end - begin), found[i]);
    });
    readable = std::find(ok.begin(), ok.end(), 0) == ok.end();
    pairs.clear();
    for (auto& part : found) pairs.insert(pairs.end(), part.begin(), part.end());
  }
  if (!readable) return false;
  // Blobs of one path and commit come from one folder pair, walked by one
  // part in order: the parts' lists joined keep what the later sort needs.
  for (LevelWalker& walker : walkers) {
    for (std::size_t k = 0; k < direct.size(); ++k) {
      direct[k].additions += walker.direct()[k].additions;
      direct[k].deletions += walker.direct()[k].deletions;
    }
    std::vector<BlobChange>& part = walker.blobs();
    blobs.insert(blobs.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  return true;
}

}  // namespace tallyra
