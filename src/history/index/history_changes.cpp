#include "history/index/history_changes.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <string>
#include <utility>

#include "history/diff/level_diff.h"
#include "history/diff/tree_diff.h"
#include "history/git/history_progress.h"
#include "history/git/repository.h"
#include "history/git/repository_workers.h"
#include "history/index/history_slices.h"

namespace tallyra {
namespace {

constexpr std::size_t kLongestFolder = PATH_MAX;

// How many chunks of blob changes each worker takes on average: enough that
// the workers finish close together, few enough that each chunk still reads
// long runs of one path.
constexpr std::size_t kChunksPerWorker = 32;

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
                           std::vector<char>& failed, std::vector<char>& unread, std::vector<BlobChange>& blobs,
                           PathTable& paths) {
  std::mutex blobs_mutex;
  if (options.progress) options.progress->begin_pass(chain.ids.size(), pass_weight::kTrees);
  for_each_history_index(path, chain, options, [&](git_repository* repo, Direction, const NextIndex& next) {
    TreeDiffer differ(repo, paths);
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
      found.insert(found.end(), diff.blobs.begin(), diff.blobs.end());
    }
    std::lock_guard lock(blobs_mutex);
    blobs.insert(blobs.end(), found.begin(), found.end());
  });
}

// Where the chunks of sorted blob changes start: about `target` changes
// each, cut only between paths (a path's changes read its blobs one after
// the other), so a chunk may be longer. The last start is the end.
std::vector<std::size_t> chunk_starts(const std::vector<BlobChange>& blobs, std::size_t target) {
  std::vector<std::size_t> starts{0};
  while (starts.back() < blobs.size()) {
    std::size_t cut = std::min(blobs.size(), starts.back() + std::max<std::size_t>(1, target));
    while (cut < blobs.size() && blobs[cut].path == blobs[cut - 1].path) ++cut;
    starts.push_back(cut);
  }
  return starts;
}

// Diffs the sorted blob changes in chunks cut at path boundaries. Workers,
// each on a thread of its own with its own repository handle and its own
// sums, take the next chunk as they finish the last: paths differ widely in
// how many changes they hold and how large their blobs are, so equal shares
// fixed up front leave one core idle while the other finishes.
void diff_in_parts(std::string_view path, const HistoryChain& chain, const HistoryOptions& options,
                   const std::vector<BlobChange>& blobs, const PathTable& paths, std::vector<LineChanges>& sums,
                   std::vector<char>& failed, BlobLines* lines) {
  const RepositoryWorkers workers(path, chain.repo, history_workers(blobs.size(), options));
  const std::vector<std::size_t> starts = chunk_starts(blobs, blobs.size() / (workers.count() * kChunksPerWorker) + 1);
  const std::size_t chunks = starts.size() - 1;
  std::atomic<std::size_t> next_chunk{0};
  struct Part {
    std::vector<LineChanges> sums;
    std::vector<char> failed;
    BlobLines lines;
  };
  std::vector<Part> results(workers.count());
  if (options.progress) options.progress->begin_pass(blobs.size(), pass_weight::kDiffs);
  workers.run([&](std::size_t i) {
    Part& part = results[i];
    part.sums.assign(sums.size(), LineChanges{});
    part.failed.assign(failed.size(), 0);
    for (std::size_t chunk; (chunk = next_chunk.fetch_add(1)) < chunks;) {
      if (is_cancelled(options.progress)) break;
      diff_blob_changes(workers.repo(i), std::span(blobs).subspan(starts[chunk], starts[chunk + 1] - starts[chunk]),
                        paths, part.sums, part.failed, lines ? &part.lines : nullptr, options.progress);
    }
  });
  for (const Part& part : results) {
    for (std::size_t k = 0; k < sums.size(); ++k) {
      sums[k].additions += part.sums[k].additions;
      sums[k].deletions += part.sums[k].deletions;
      failed[k] = failed[k] || part.failed[k];
    }
  }
  if (lines)
    for (Part& part : results) lines->merge(part.lines);
}

// What the first two steps of a history's diffs know, slot k for the commit
// chain.ids[k]. The per-commit parts are kept as one vector each, since the
// tree and blob diffs fill and sum them by index on several threads.
struct CollectedChanges {
  explicit CollectedChanges(std::size_t count)
      : changes(count), sums(count), failed(count, 0), unread(count, 0), follows(count, 0) {}

  // Set for every commit that can be read; complete with `library_diff`.
  std::vector<std::optional<LineChanges>> changes;
  // The lines known without reading blobs.
  std::vector<LineChanges> sums;
  // Commits whose trees could not all be read.
  std::vector<char> failed;
  // Commits whose own or parent's root tree (or parent commit) could not be read.
  std::vector<char> unread;
  // Commits whose first parent is the previous slot's commit.
  std::vector<char> follows;
  // The changed blobs still to diff or count, and their paths.
  std::vector<BlobChange> blobs;
  PathTable paths;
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
      collected.follows[*k] = *k > 0 && ids.parent_tree && git_oid_equal(&commit->first_parent, &chain.ids[*k - 1]);
      if (visit) visit(*k, *commit);
      roots[*k] = RootPair{static_cast<std::uint32_t>(*k), ids.tree, ids.parent_tree.value_or(git_oid{}),
                           ids.parent_tree.has_value()};
    }
  });
  if (options.library_diff) return collected;

  std::vector<RootPair> ordered_roots;
  for (const auto& root : roots)
    if (root) ordered_roots.push_back(*root);
  if (!level_diff(chain.repo, ordered_roots, sums, blobs, collected.paths, unread, options.progress,
                  history_workers(count, options))) {
    sums.assign(count, LineChanges{});
    blobs.clear();
    diff_commit_by_commit(path, chain, options, roots, sums, failed, unread, blobs, collected.paths);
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

  const PathTable& paths = collected.paths;
  sort_blob_changes(blobs, paths);
  diff_in_parts(path, chain, options, blobs, paths, sums, failed, extras.lines);
  if (extras.deltas && extras.lines) {
    std::vector<char> follows = std::move(collected.follows);
    for (std::size_t k = 0; k < count; ++k) follows[k] = follows[k] && changes[k] && !failed[k] && !unread[k];
    *extras.deltas = tree_deltas(blobs, *extras.lines, std::move(follows));
  }
  if (extras.folders) {
    std::optional<std::uint32_t> last;  // sorted by path: one look per path
    for (const BlobChange& blob : blobs) {
      if (last == blob.path) continue;
      last = blob.path;
      const std::string& spelled = paths.path(blob.path);
      // Deepest folder first; once one is known, so are the folders above it.
      // A folder path longer than the system takes cannot hold an attribute
      // file it can open, so those are left out (a deep tree would
      // otherwise cost the square of its depth).
      for (std::size_t slash = spelled.rfind('/', kLongestFolder - 1); slash != std::string::npos && slash > 0;
           slash = spelled.rfind('/', slash - 1)) {
        if (!extras.folders->insert(spelled.substr(0, slash + 1)).second) break;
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
                             const VisitorFactory& visitors, TreeDeltas* deltas) {
  HistoryOptions walk = options;
  walk.library_diff = false;
  CollectedChanges collected = collect_changes(path, chain, walk, visitors);
  std::vector<BlobChange>& blobs = collected.blobs;
  BlobLines lines;
  sort_blob_changes(blobs, collected.paths);
  count_blob_changes(chain.repo, blobs, lines, options.progress);
  if (deltas) {
    std::vector<char>& follows = collected.follows;
    for (std::size_t k = 0; k < follows.size(); ++k)
      follows[k] = follows[k] && collected.changes[k] && !collected.failed[k] && !collected.unread[k];
    *deltas = tree_deltas(blobs, lines, std::move(follows));
  }
  return lines;
}

}  // namespace tallyra
