#include "history/index/history_changes.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "history/diff/level_diff.h"
#include "history/diff/tree_diff.h"
#include "history/git/history_progress.h"
#include "history/git/repository.h"
#include "history/index/history_slices.h"

namespace tallyra {
namespace {

constexpr std::size_t kLongestFolder = PATH_MAX;

// The tree ids one commit's diff compares: its own and its first parent's.
struct TreeIds {
  git_oid tree;
  std::optional<git_oid> parent_tree;  // none: no parent, or it cannot be read
  bool parent_unread = false;          // there is a parent, but it cannot be read
};

// The parent's tree id comes from the commit seen just before when that is
// the parent (always so going forwards along a first-parent chain), so the
// parent is not read again.
class TreeIdsOf {
 public:
  TreeIdsOf(git_repository* repo, const HistoryChain& chain) : repo_(repo), chain_(chain) {}

  TreeIds operator()(const CommitHeader& commit) {
    TreeIds ids{commit.tree, std::nullopt};
    if (commit.parent_count > 0 && !chain_.is_cut(commit.id)) {
      const git_oid* parent_id = &commit.first_parent;
      if (has_previous_ && git_oid_equal(parent_id, &previous_commit_)) {
        ids.parent_tree = previous_tree_;
      } else if (auto parent = read_commit_header(repo_, *parent_id)) {
        ids.parent_tree = parent->tree;
      }
      ids.parent_unread = !ids.parent_tree;
    }
    has_previous_ = true;
    previous_commit_ = commit.id;
    previous_tree_ = ids.tree;
    return ids;
  }

 private:
  git_repository* repo_;
  const HistoryChain& chain_;
  bool has_previous_ = false;
  git_oid previous_commit_{};
  git_oid previous_tree_{};
};

// The trees of each commit diffed on its own (the walk of `TreeDiffer`), for
// histories where `level_diff` met a tree it could not read: each commit then
// fails or not on its own. Sets `failed[k]` where a commit's trees cannot all
// be read, `unread[k]` where its own or its parent's root tree cannot.
void diff_commit_by_commit(std::string_view path, const HistoryChain& chain, const HistoryOptions& options,
                           const std::vector<std::optional<RootPair>>& roots, std::vector<LineChanges>& sums,
                           std::vector<char>& failed, std::vector<char>& unread, std::vector<BlobChange>& blobs) {
  std::mutex blobs_mutex;
  if (options.progress) options.progress->begin_pass(chain.ids.size(), pass_weight::kTrees);
  for_each_history_index(path, chain, options, [&](git_repository* repo, Direction, const NextIndex& next) {
    TreeDiffer differ(repo);
    std::vector<BlobChange> found;
    while (const auto k = next()) {
      if (!roots[*k]) continue;
      const RootPair& root = *roots[*k];
      TreePtr tree = lookup_tree(repo, root.tree_id);
      if (!tree) {
        unread[*k] = 1;
        continue;
      }
      TreePtr parent_tree = root.has_parent_tree ? lookup_tree(repo, root.parent_tree_id) : nullptr;
      if (root.has_parent_tree && !parent_tree) unread[*k] = 1;
      TreeChanges diff = differ.changes(parent_tree.get(), tree.get(), static_cast<std::uint32_t>(*k));
      if (!diff.ok) {
        failed[*k] = 1;
        continue;
      }
      sums[*k] = diff.direct;
      for (auto& blob : diff.blobs) found.push_back(std::move(blob));
    }
    std::lock_guard lock(blobs_mutex);
    for (auto& blob : found) blobs.push_back(std::move(blob));
  });
}

// Diffs the sorted blob changes in parts cut at path boundaries, each part on
// a thread of its own with its own repository handle and its own sums.
void diff_in_parts(std::string_view path, const HistoryChain& chain, const HistoryOptions& options,
                   const std::vector<BlobChange>& blobs, std::vector<LineChanges>& sums, std::vector<char>& failed,
                   BlobLines* lines) {
  const std::size_t parts = history_workers(blobs.size(), options);
  std::vector<std::size_t> cuts{0};
  for (std::size_t i = 1; i < parts; ++i) {
    std::size_t cut = std::max(cuts.back(), blobs.size() * i / parts);
    while (cut > 0 && cut < blobs.size() && blobs[cut].path == blobs[cut - 1].path) ++cut;
    cuts.push_back(cut);
  }
  cuts.push_back(blobs.size());
  struct Part {
    std::vector<LineChanges> sums;
    std::vector<char> failed;
    BlobLines lines;
    bool done = false;
  };
  std::vector<Part> results(parts);
  if (options.progress) options.progress->begin_pass(blobs.size(), pass_weight::kDiffs);
  const auto run = [&](git_repository* repo, std::size_t i) {
    Part& part = results[i];
    part.sums.assign(sums.size(), LineChanges{});
    part.failed.assign(failed.size(), 0);
    diff_blob_changes(repo, std::span(blobs).subspan(cuts[i], cuts[i + 1] - cuts[i]), part.sums, part.failed,
                      lines ? &part.lines : nullptr, options.progress);
    part.done = true;
  };
  const std::string owned_path(path);
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < parts; ++i)
    threads.emplace_back([&, i] {
      if (auto repo = open_repository(owned_path)) run(repo->get(), i);
    });
  run(chain.repo, 0);
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < parts; ++i) {
    if (!results[i].done) run(chain.repo, i);
    for (std::size_t k = 0; k < sums.size(); ++k) {
      sums[k].additions += results[i].sums[k].additions;
      sums[k].deletions += results[i].sums[k].deletions;
      failed[k] = failed[k] || results[i].failed[k];
    }
    if (lines) lines->merge(results[i].lines);
  }
}

// What the first two steps of a history's diffs know, slot k for the commit
// chain.ids[k]. The per-commit parts are kept as one vector each, since the
// tree and blob diffs fill and sum them by index on several threads.
struct CollectedChanges {
  explicit CollectedChanges(std::size_t count) : changes(count), sums(count), failed(count, 0), unread(count, 0) {}

  // Set for every commit that can be read; complete with `library_diff`.
  std::vector<std::optional<LineChanges>> changes;
  // The lines known without reading blobs.
  std::vector<LineChanges> sums;
  // Commits whose trees could not all be read.
  std::vector<char> failed;
  // Commits whose own or parent's root tree (or parent commit) could not be read.
  std::vector<char> unread;
  // The changed blobs still to diff or count.
  std::vector<BlobChange> blobs;
};

// The first two steps of a history's diffs: every commit read (its slot in
// `changes` set, its visitor called), then the trees walked. Nothing more to
// do with `library_diff`: `changes` are then complete.
CollectedChanges collect_changes(std::string_view path, const HistoryChain& chain, const HistoryOptions& options,
                                 const VisitorFactory& visitors) {
  const std::size_t count = chain.ids.size();
  CollectedChanges collected(count);
  auto& changes = collected.changes;
  auto& sums = collected.sums;
  auto& failed = collected.failed;
  auto& unread = collected.unread;
  auto& blobs = collected.blobs;
  std::vector<std::optional<RootPair>> roots(count);

  // Every commit: readable or not, its visitor, the trees its diff compares.
  if (options.progress)
    options.progress->begin_pass(count, options.library_diff
                                            ? pass_weight::kRead + pass_weight::kTrees + pass_weight::kDiffs
                                            : pass_weight::kRead);
  for_each_history_index(path, chain, options, [&](git_repository* repo, Direction, const NextIndex& next) {
    const CommitVisitor visit = visitors ? visitors(repo) : nullptr;
    TreeIdsOf tree_ids(repo, chain);
    while (const auto k = next()) {
      auto commit = read_commit_header(repo, chain.ids[*k]);
      if (!commit) continue;
      changes[*k] = LineChanges{};
      if (options.library_diff) {
        const CommitChanges plain = commit_line_changes(repo, *commit, chain.is_cut(chain.ids[*k]));
        changes[*k] = plain.changes;
        if (visit) visit(*k, *commit);
        continue;
      }
      const TreeIds ids = tree_ids(*commit);
      if (ids.parent_unread) unread[*k] = 1;
      if (visit) visit(*k, *commit);
      roots[*k] = RootPair{static_cast<std::uint32_t>(*k), ids.tree, ids.parent_tree.value_or(git_oid{}),
                           ids.parent_tree.has_value()};
    }
  });
  if (options.library_diff) return collected;

  std::vector<RootPair> ordered_roots;
  for (const auto& root : roots)
    if (root) ordered_roots.push_back(*root);
  if (!level_diff(chain.repo, ordered_roots, sums, blobs, unread, options.progress, history_workers(count, options))) {
    sums.assign(count, LineChanges{});
    blobs.clear();
    diff_commit_by_commit(path, chain, options, roots, sums, failed, unread, blobs);
  }
  return collected;
}

}  // namespace

std::vector<std::optional<LineChanges>> history_line_changes(std::string_view path, const HistoryChain& chain,
                                                             const HistoryOptions& options,
                                                             const VisitorFactory& visitors,
                                                             const ChangeExtras& extras) {
  std::vector<char>* exact = extras.exact;
  const std::size_t count = chain.ids.size();
  if (exact) exact->assign(count, 0);
  CollectedChanges collected = collect_changes(path, chain, options, visitors);
  auto& changes = collected.changes;
  auto& sums = collected.sums;
  auto& failed = collected.failed;
  auto& unread = collected.unread;
  auto& blobs = collected.blobs;
  if (options.library_diff) return std::move(changes);

  sort_blob_changes(blobs);
  diff_in_parts(path, chain, options, blobs, sums, failed, extras.lines);
  if (extras.folders) {
    const std::string* last = nullptr;  // sorted by path: one look per path
    for (const BlobChange& blob : blobs) {
      if (last && *last == blob.path) continue;
      last = &blob.path;
      // Deepest folder first; once one is known, so are the folders above it.
      // A folder path longer than the system takes cannot hold an attribute
      // file it can open, so those are left out (a deep tree would
      // otherwise cost the square of its depth).
      for (std::size_t slash = blob.path.rfind('/', kLongestFolder - 1); slash != std::string::npos && slash > 0;
           slash = blob.path.rfind('/', slash - 1)) {
        if (!extras.folders->insert(blob.path.substr(0, slash + 1)).second) break;
      }
    }
    extras.folders->insert("");
  }
  git_repository* repo = chain.repo;
  for (std::size_t k = 0; k < count; ++k) {
    if (!changes[k]) continue;
    if (!failed[k]) {
      changes[k] = sums[k];
      if (exact) (*exact)[k] = !unread[k];
      continue;
    }
    auto commit = read_commit_header(repo, chain.ids[k]);
    if (commit) changes[k] = commit_line_changes(repo, *commit, chain.is_cut(chain.ids[k])).changes;
  }
  return std::move(changes);
}

BlobLines history_blob_lines(std::string_view path, const HistoryChain& chain, const HistoryOptions& options,
                             const VisitorFactory& visitors) {
  HistoryOptions walk = options;
  walk.library_diff = false;
  CollectedChanges collected = collect_changes(path, chain, walk, visitors);
  std::vector<BlobChange>& blobs = collected.blobs;
  BlobLines lines;
  sort_blob_changes(blobs);
  count_blob_changes(chain.repo, blobs, lines, options.progress);
  return lines;
}

}  // namespace tallyra
