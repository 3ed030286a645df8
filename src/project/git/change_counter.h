#pragma once
// Line changes of consecutive commits of one history walk.
#include "project/git/line_changes.h"
#include "project/git/tree_diff.h"

namespace tallyra {

// Gives, commit after commit, exactly what `commit_line_changes` gives. It
// takes the parent's tree from the commit seen just before when that is the
// parent (always so on a first-parent walk) instead of reading the parent
// again, and diffs with `TreeDiffer`, asking libgit2's own tree diff only for
// a commit the differ could not read. With `library_diff` every commit goes
// through `commit_line_changes`. `direction` is the way the commits come
// along the history. One per call and thread.
class ChangeCounter {
 public:
  ChangeCounter(git_repository* repo, bool library_diff, Direction direction = Direction::kForward)
      : repo_(repo), library_diff_(library_diff), differ_(repo, direction) {}

  CommitChanges changes(const git_commit* commit);

 private:
  git_repository* repo_;
  bool library_diff_;
  TreeDiffer differ_;
  bool has_previous_ = false;
  git_oid previous_commit_{};
  git_oid previous_tree_{};
};

}  // namespace tallyra
