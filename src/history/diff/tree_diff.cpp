/*
 * Turns pairs of trees into line counts in two stages. The first walks both trees side by side on
 * an explicit stack, adds submodule lines to a direct count and lists changed blobs with their
 * ids, commit and path number. The second takes such a list, which `sort_blob_changes` can put in
 * path and commit order, and adds each change's counts to its commit's sums. In that order the new
 * blob of one change is often the old blob of the next and need not be read again. Path numbers
 * mean something only in the `PathTable` that gave them, so one table must serve all stages.
 */
#include "history/diff/tree_diff.h"

#include "history/git/attribute_state.h"
#include "history/git/history_progress.h"

#include "history/diff/blob_line_diff.h"
#include "history/diff/tree_entries.h"
#include "history/diff/tree_lines.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace tallyra {

// Works in members (`result_`, `commit_`, `path_`), so one differ can run only one call at a time.
// `readable_` and the path table are not reset and carry over to later calls.
TreeChanges TreeDiffer::changes(const git_tree* old_tree, const git_tree* new_tree, std::uint32_t commit) {
  result_ = {};
  commit_ = commit;
  path_.clear();
  Stack stack;
  // The owners are null because the roots are borrowed: the caller must keep them alive until the
  // walk ends. A null root acts as an empty tree, so everything on the other side comes out as
  // added or deleted.
  enter(stack, nullptr, old_tree, nullptr, new_tree, nullptr);
  result_.ok = walk(stack);
  // Only the blob list is dropped; `direct` may still hold part of the counts, so `ok` must be
  // checked before using it.
  if (!result_.ok) result_.blobs.clear();
  return std::move(result_);
}

void TreeDiffer::enter(Stack& stack, TreePtr old_owner, const git_tree* old_tree, TreePtr new_owner,
                       const git_tree* new_tree, const git_tree_entry* entry) {
  // The path length is taken before the folder's name is appended, so that leaving the frame can
  // cut the name off. With `path_` at "src/" and an entry "diff", the frame stores 4 and `path_`
  // becomes "src/diff/". The owners stay in the frame because the entry pointers belong to the
  // trees.
  Frame frame{std::move(old_owner), std::move(new_owner), old_tree, new_tree, {}, {}, 0, 0, path_.size()};
  if (old_tree) frame.old_entries = ordered_entries(old_tree);
  if (new_tree) frame.new_entries = ordered_entries(new_tree);
  if (entry) {
    path_ += git_tree_entry_name(entry);
    path_ += '/';
  }
  stack.push_back(std::move(frame));
}

// Merges the two ordered entry lists of the top frame, one step per round. With old entries a, c
// and new entries b, c, it takes a as old only, b as new only, then c as a pair. A folder pushes a
// frame, which is finished before its parent goes on.
bool TreeDiffer::walk(Stack& stack) {
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const bool old_left = frame.old_next < frame.old_entries.size();
    const bool new_left = frame.new_next < frame.new_entries.size();
    if (!old_left && !new_left) {
      // A frame gets here only when each folder below it was walked to its end or found readable,
      // since a failure leaves the loop at once. Both ids can therefore be recorded, sparing
      // `readable` a second descent.
      for (const git_tree* tree : {frame.old_tree, frame.new_tree})
        if (tree) readable_[*git_tree_id(tree)] = true;
      path_.resize(frame.path_length);
      stack.pop_back();
      continue;
    }
    // Entries are taken before the call: it may push and move `frame`.
    const int order = !old_left ? 1
                      : !new_left
                          ? -1
                          : git_tree_entry_cmp(frame.old_entries[frame.old_next], frame.new_entries[frame.new_next]);
    bool ok;
    if (order < 0) {
      ok = one_side(stack, frame.old_entries[frame.old_next++], Side::kOld);
    } else if (order > 0) {
      ok = one_side(stack, frame.new_entries[frame.new_next++], Side::kNew);
    } else {
      const git_tree_entry* old_entry = frame.old_entries[frame.old_next++];
      const git_tree_entry* new_entry = frame.new_entries[frame.new_next++];
      ok = both_sides(stack, old_entry, new_entry);
    }
    if (!ok) return false;
  }
  return true;
}

bool TreeDiffer::one_side(Stack& stack, const git_tree_entry* entry, Side side) {
  if (is_tree(entry)) {
    TreePtr subtree = lookup_tree(repo_, *git_tree_entry_id(entry));
    if (!subtree) return false;
    // Taken before the call, because the order in which arguments are evaluated is not fixed and
    // the move would leave `subtree` null.
    const git_tree* raw = subtree.get();
    if (side == Side::kOld)
      enter(stack, std::move(subtree), raw, nullptr, nullptr, entry);
    else
      enter(stack, nullptr, nullptr, std::move(subtree), raw, entry);
    return true;
  }
  if (is_submodule(entry)) {
    // A submodule reads as the one line "Subproject commit <id>".
    ++(side == Side::kOld ? result_.direct.deletions : result_.direct.additions);
    return true;
  }
  const git_oid* id = git_tree_entry_id(entry);
  if (side == Side::kOld)
    blob_change(entry, id, nullptr);
  else
    blob_change(entry, nullptr, id);
  return true;
}

bool TreeDiffer::both_sides(Stack& stack, const git_tree_entry* old_entry, const git_tree_entry* new_entry) {
  const git_oid* old_id = git_tree_entry_id(old_entry);
  const git_oid* new_id = git_tree_entry_id(new_entry);
  const bool same_id = git_oid_equal(old_id, new_id);
  if (is_tree(old_entry)) {  // a folder only ever pairs with a folder: they sort as "name/"
    // An unchanged folder adds no changes, but it must still be readable down to its last
    // subfolder, or the whole comparison fails.
    if (same_id) return readable(*old_id);
    TreePtr old_tree = lookup_tree(repo_, *old_id);
    TreePtr new_tree = lookup_tree(repo_, *new_id);
    if (!old_tree || !new_tree) return false;
    const git_tree* old_raw = old_tree.get();
    const git_tree* new_raw = new_tree.get();
    enter(stack, std::move(old_tree), old_raw, std::move(new_tree), new_raw, old_entry);
    return true;
  }
  // When a file becomes a submodule, for example, the file is listed as a deleted blob and the
  // submodule adds one line to `direct`. The old side goes first, an order the later stable sort
  // relies on.
  if (mode_type(old_entry) != mode_type(new_entry))  // libgit2 splits a type change in two
    return one_side(stack, old_entry, Side::kOld) && one_side(stack, new_entry, Side::kNew);
  if (same_id) return true;  // unchanged, or only the executable bit moved
  // The ids differ here, so the submodule's single line is replaced: one deletion and one
  // addition.
  if (is_submodule(old_entry)) {
    ++result_.direct.deletions;
    ++result_.direct.additions;
    return true;
  }
  blob_change(old_entry, old_id, new_id);
  return true;
}

void TreeDiffer::blob_change(const git_tree_entry* entry, const git_oid* old_id, const git_oid* new_id) {
  // An absent side keeps a zeroed id, so readers must go by `has_old` and `has_new`. For a pair,
  // `entry` is the old one; both have the same name.
  BlobChange change{paths_.add(path_ + git_tree_entry_name(entry)),
                    {},
                    {},
                    old_id != nullptr,
                    new_id != nullptr,
                    languages_.of(entry),
                    commit_};
  if (old_id) change.old_id = *old_id;
  if (new_id) change.new_id = *new_id;
  result_.blobs.push_back(change);
}

// Tells whether a tree and all folders below it can be looked up; blobs are not checked. It
// descends depth first on its own stack and remembers both outcomes in `readable_`, so a folder
// shared by many trees is examined once.
bool TreeDiffer::readable(const git_oid& tree_id) {
  if (auto known = readable_.find(tree_id); known != readable_.end()) return known->second;
  struct Visit {
    git_oid id;
    TreePtr tree;
    // Index of the next entry to look at, so a tree resumes after the subfolder it was left for.
    std::size_t next = 0;
  };
  std::vector<Visit> stack;
  // Whatever is on the stack contains the unreadable tree, so it is recorded as unreadable too.
  // Trees already finished keep their true mark.
  const auto fail = [&](const git_oid& id) {
    readable_[id] = false;
    for (const Visit& visit : stack) readable_[visit.id] = false;
    return false;
  };
  TreePtr tree = lookup_tree(repo_, tree_id);
  if (!tree) return fail(tree_id);
  stack.push_back({tree_id, std::move(tree)});
  while (!stack.empty()) {
    Visit& visit = stack.back();
    const std::size_t count = git_tree_entrycount(visit.tree.get());
    const git_tree_entry* subtree = nullptr;
    while (visit.next < count && !subtree) {
      const git_tree_entry* entry = git_tree_entry_byindex(visit.tree.get(), visit.next++);
      if (entry && is_tree(entry)) subtree = entry;
    }
    if (!subtree) {
      readable_[visit.id] = true;
      stack.pop_back();
      continue;
    }
    const git_oid id = *git_tree_entry_id(subtree);
    if (auto known = readable_.find(id); known != readable_.end()) {
      if (!known->second) return fail(id);
      continue;
    }
    TreePtr child = lookup_tree(repo_, id);
    if (!child) return fail(id);
    stack.push_back({id, std::move(child)});
  }
  return true;
}

}  // namespace tallyra

namespace tallyra {

std::uint32_t PathTable::add(std::string_view path) {
  const std::lock_guard lock(mutex_);
  if (auto known = ids_.find(path); known != ids_.end()) return known->second;
  // Taken before the path is appended, so the number is the path's index in `paths_`: 0 for the
  // first, 1 for the next.
  const auto id = static_cast<std::uint32_t>(paths_.size());
  ids_.emplace(paths_.emplace_back(path), id);
  return id;
}

void sort_blob_changes(std::vector<BlobChange>& changes, const PathTable& paths) {
  // Each path's place in spelling order, so that the sort compares numbers.
  std::vector<std::uint32_t> spelled(paths.size());
  std::iota(spelled.begin(), spelled.end(), 0);
  std::sort(spelled.begin(), spelled.end(),
            [&paths](std::uint32_t a, std::uint32_t b) { return paths.path(a) < paths.path(b); });
  std::vector<std::uint32_t> rank(paths.size());
  // Inverts `spelled`. For paths 0 "src/b", 1 "a" and 2 "src/a", `spelled` is {1, 2, 0}, so `rank`
  // becomes {2, 0, 1}: path 1 sorts first and path 0 last.
  for (std::size_t i = 0; i < spelled.size(); ++i) rank[spelled[i]] = static_cast<std::uint32_t>(i);
  // Stable: within a commit the walk listed a deletion before its addition.
  std::stable_sort(changes.begin(), changes.end(), [&rank](const BlobChange& a, const BlobChange& b) {
    if (a.path != b.path) return rank[a.path] < rank[b.path];
    return a.commit < b.commit;
  });
}

namespace {

// A change to a blob above `kLargestDiffedBlob` counts no lines. Such a blob
// is not read at all: read whole, a few bytes of a pack could inflate to
// gigabytes.
bool too_large_to_diff(git_repository* repo, const git_oid& id) {
  const std::optional<std::size_t> size = object_size(repo, id);
  // An unknown size counts as not too large, leaving `lookup_blob` to fail and mark the commit. A
  // blob exactly at the limit is still diffed.
  return size && *size > kLargestDiffedBlob;
}

}  // namespace

// `sums` and `failed` are indexed by commit number and must already reach the highest one in
// `changes`. `lines` may be null.
void diff_blob_changes(git_repository* repo, std::span<const BlobChange> changes, const PathTable& paths,
                       std::vector<LineChanges>& sums, std::vector<char>& failed, BlobLines* lines,
                       HistoryProgress* progress) {
  // The blob last read at the current path: usually the old side of the
  // path's next change.
  BlobPtr latest;
  PathAttributes attributes(repo);
  std::optional<std::uint32_t> latest_path;
  HistoryTicks ticks(progress);
  for (const BlobChange& change : changes) {
    // Stopping here leaves the remaining changes uncounted without marking their commits as
    // failed.
    if (!ticks.step()) break;
    if (failed[change.commit]) continue;
    if (latest_path != change.path) latest.reset();
    latest_path = change.path;
    // A match by id spares both the size check and the lookup, as the kept blob went through them
    // when it was read.
    const bool old_at_hand = change.has_old && latest && git_oid_equal(git_blob_id(latest.get()), &change.old_id);
    if ((change.has_old && !old_at_hand && too_large_to_diff(repo, change.old_id)) ||
        (change.has_new && too_large_to_diff(repo, change.new_id))) {
      latest.reset();
      continue;
    }
    // Borrowed from `latest` or `old_owner`, so neither may be replaced before the diff is done.
    const git_blob* old_blob = nullptr;
    BlobPtr old_owner, new_blob;
    bool ok = true;
    if (change.has_old) {
      if (old_at_hand) {
        old_blob = latest.get();
      } else {
        old_owner = lookup_blob(repo, change.old_id);
        ok = old_owner != nullptr;
        old_blob = old_owner.get();
      }
    }
    if (ok && change.has_new) ok = (new_blob = lookup_blob(repo, change.new_id)) != nullptr;
    LineChanges changed;
    if (ok) {
      const std::string& spelled = paths.path(change.path);
      // A null path makes the diff judge by content alone, which is right only where no attribute
      // applies.
      const char* path = attributes.none_apply(spelled) ? nullptr : spelled.c_str();
      const Result<LineChanges> counted = blob_line_changes(old_blob, new_blob.get(), path);
      ok = counted.ok();
      if (ok) changed = *counted;
    }
    if (!ok) {
      // Counts added by the commit's earlier changes stay in `sums`, so a failed commit's sum is
      // partial.
      failed[change.commit] = 1;
      continue;
    }
    sums[change.commit].additions += changed.additions;
    sums[change.commit].deletions += changed.deletions;
    // The text is in memory now, so its line total is noted here; `count_blob_changes` skips ids
    // already in the map it is given.
    if (lines && new_blob)
      lines->try_emplace(change.new_id, count_text_lines(static_cast<const char*>(git_blob_rawcontent(new_blob.get())),
                                                         static_cast<std::size_t>(git_blob_rawsize(new_blob.get()))));
    // For v1 to v2 followed by v2 to v3, this keeps v2 for the second change. After a deletion the
    // old blob is kept instead, and if that was already `latest`, nothing moves.
    if (new_blob)
      latest = std::move(new_blob);
    else if (old_owner)
      latest = std::move(old_owner);
  }
}

}  // namespace tallyra

namespace tallyra {

// Fills in line totals for new blobs that `lines` does not hold yet. A blob that cannot be read
// gets no entry and fails nothing.
void count_blob_changes(git_repository* repo, std::span<const BlobChange> changes, BlobLines& lines,
                        HistoryProgress* progress) {
  if (progress) progress->begin_pass(changes.size(), pass_weight::kBlobLines);
  HistoryTicks ticks(progress);
  for (const BlobChange& change : changes) {
    // Stepped before the skip below, so that skipped changes also count towards the total given to
    // `begin_pass`.
    if (!ticks.step()) break;
    if (!change.has_new || lines.contains(change.new_id)) continue;
    if (const auto counted = read_blob_lines(repo, change.new_id)) lines.emplace(change.new_id, *counted);
  }
}

}  // namespace tallyra
