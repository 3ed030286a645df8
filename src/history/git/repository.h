#pragma once
// Opening a repository and walking its history from HEAD.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/result.h"
#include "history/git/history_session.h"
#include "history/git/libgit2.h"

namespace tallyra {

// The start of the message of a repository that libgit2 (like git) refuses
// to open because another user owns it.
inline constexpr std::string_view kOwnedByAnotherUser = "the repository is owned by another user";
// The message of a HEAD that names a branch without commits.
inline constexpr std::string_view kNoCommitYet = "the repository has no commit yet";

// Opens the repository at `path` without searching parent folders: the top
// of a work tree, a `.git` folder or a bare repository. A subfolder of a work
// tree, a missing folder or a path that is not valid UTF-8 fails, and so
// does a repository another user owns ("the repository is owned by another
// user: PATH").
Result<RepositoryPtr> open_repository(std::string_view path);

struct HistoryEntry {
  git_oid oid;
  std::int64_t time;  // committer time, seconds since the epoch
};

// The commits a shallow clone was cut at, from the repository's shallow
// file: git takes them as having no parents (their parents are not there).
// Empty for a whole repository.
ShallowCommits read_shallow_commits(git_repository* repo);

// The ids of the first-parent chain ending at HEAD, root first; in a
// shallow clone it ends at the first commit it was cut at. Commits libgit2
// cannot parse are on it (see commit_header.h). Fails when HEAD names a
// branch without commits (kNoCommitYet), and with a message naming the
// problem when HEAD or a commit of the chain cannot be read.
Result<std::vector<git_oid>> first_parent_ids(git_repository* repo);

// The first-parent chain ending at `head` (root first), found from an earlier
// chain `known` (root first) by following first parents back from `head`
// until a commit of `known` is met; only the new commits are read. Absent
// when a commit on the way cannot be read or more than `max_new` of them are
// new: the full walk then decides. Commits in `cut` have no parents.
std::optional<std::vector<git_oid>> extend_first_parent_chain(git_repository* repo, const git_oid& head,
                                                              std::span<const git_oid> known, std::size_t max_new,
                                                              const ShallowCommits& cut);

// The first-parent chain with commit times, root first. Ids whose commit
// cannot be read are left out. The commands use `first_parent_ids` and read
// each commit once while they work through it; this form serves callers that
// only need the times.
Result<std::vector<HistoryEntry>> first_parent_history(git_repository* repo);

// Author email (absent when libgit2 gives none or it is not valid UTF-8) and
// committer time of one commit.
struct AuthorStamp {
  std::optional<std::string> email;
  std::int64_t time;
};

// Visits every commit reachable from HEAD, newest commit time first, until
// `visit` answers false. Unreadable commits and failed walk steps are
// skipped. Fails only when the walk cannot start.
Status visit_authors_by_time(git_repository* repo, const std::function<bool(const AuthorStamp&)>& visit);

}  // namespace tallyra
