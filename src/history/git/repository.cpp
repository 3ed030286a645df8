#include "history/git/repository.h"

#include <sys/stat.h>
#include <unistd.h>

#include "history/git/commit_header.h"
#include "history/git/text.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <unordered_map>

namespace tallyra {
namespace {

Result<RevwalkPtr> walk_from_head(git_repository* repo, unsigned int sorting, bool first_parent) {
  git_revwalk* raw = nullptr;
  if (int code = git_revwalk_new(&raw, repo)) return git_failure(code);
  RevwalkPtr walk(raw);
  if (int code = git_revwalk_push_head(walk.get())) return git_failure(code);
  if (first_parent) {
    if (int code = git_revwalk_simplify_first_parent(walk.get())) return git_failure(code);
  }
  if (int code = git_revwalk_sorting(walk.get(), sorting)) return git_failure(code);
  return walk;
}

// Whether `path` looks like a repository (a ".git" entry, or a bare
// repository's HEAD) in a folder another user owns. libgit2 1.5 reports its
// ownership refusal as a failed lookup of "safe.directory", not as
// GIT_EOWNER, so the owner is looked at here.
bool owned_by_another_user(const std::string& path) {
  struct stat folder {};
  struct stat marker {};
  if (stat(path.c_str(), &folder) != 0 || folder.st_uid == geteuid()) return false;
  return lstat((path + "/.git").c_str(), &marker) == 0 || lstat((path + "/HEAD").c_str(), &marker) == 0;
}

}  // namespace

Result<RepositoryPtr> open_repository(std::string_view path) {
  ensure_libgit2();
  if (!is_valid_utf8(path)) return Error{"path is not valid UTF-8"};
  if (path.find('\0') != std::string_view::npos) return Error{"path holds a NUL character"};
  git_repository* raw = nullptr;
  const std::string terminated(path);
  if (int code = git_repository_open(&raw, terminated.c_str())) {
    // libgit2 refuses, as git does, a repository another user owns.
    if (code == GIT_EOWNER || owned_by_another_user(terminated))
      return Error{std::string(kOwnedByAnotherUser) + ": " + terminated};
    return git_failure(code);
  }
  return RepositoryPtr(raw);
}

ShallowCommits read_shallow_commits(git_repository* repo) {
  ShallowCommits cut;
  std::ifstream file(std::string(git_repository_commondir(repo)) + "shallow");
  std::string line;
  while (std::getline(file, line)) {
    git_oid id;
    if (line.size() == GIT_OID_HEXSZ && git_oid_fromstrn(&id, line.data(), line.size()) == 0) cut.insert(id);
  }
  return cut;
}

namespace {

// The chain followed one commit at a time from HEAD.
Result<std::vector<git_oid>> walk_first_parents(git_repository* repo, const ShallowCommits& cut) {
  if (git_repository_head_unborn(repo) == 1) return Error{std::string(kNoCommitYet)};
  git_oid at;
  if (int code = git_reference_name_to_id(&at, repo, "HEAD"))
    return Error{"the repository is damaged: HEAD cannot be read (" + git_failure(code).message + ")"};
  std::vector<git_oid> chain;
  std::unordered_set<git_oid, OidHash, OidEqual> seen;
  while (true) {
    // A first-parent chain that comes back on itself is damage, not history.
    if (!seen.insert(at).second) return Error{"the repository is damaged: its history loops at " + oid_text(at)};
    auto commit = read_commit_header(repo, at);
    if (!commit) return Error{commit.error()};
    chain.push_back(at);
    if (commit->parent_count == 0 || cut.contains(at)) break;
    at = commit->first_parent;
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

Result<std::vector<git_oid>> first_parent_ids(git_repository* repo) {
  const ShallowCommits cut = read_shallow_commits(repo);
  if (!cut.empty()) {
    // libgit2's walker fails where the parents are missing; follow first
    // parents by hand, stopping where the clone was cut.
    git_object* raw = nullptr;
    if (int code = git_revparse_single(&raw, repo, "HEAD^{commit}")) return git_failure(code);
    const git_oid head = *git_object_id(raw);
    git_object_free(raw);
    auto chain = extend_first_parent_chain(repo, head, {}, std::numeric_limits<std::size_t>::max(), cut);
    if (!chain) return Error{"the first-parent chain breaks"};
    return std::move(*chain);
  }
  // libgit2's walker is the fast way; it fails as a whole on one commit it
  // cannot parse or find. Following first parents one by one then reads
  // what git reads, or names the object that is missing.
  auto walk = walk_from_head(repo, GIT_SORT_TOPOLOGICAL | GIT_SORT_REVERSE, true);
  if (!walk) return walk_first_parents(repo, cut);
  std::vector<git_oid> ids;
  git_oid id;
  int code;
  while ((code = git_revwalk_next(&id, walk->get())) == 0) ids.push_back(id);
  if (code != GIT_ITEROVER) return walk_first_parents(repo, cut);
  return ids;
}

std::optional<std::vector<git_oid>> extend_first_parent_chain(git_repository* repo, const git_oid& head,
                                                              std::span<const git_oid> known, std::size_t max_new,
                                                              const ShallowCommits& cut) {
  std::unordered_map<git_oid, std::size_t, OidHash, OidEqual> position;
  position.reserve(known.size());
  for (std::size_t i = 0; i < known.size(); ++i) position.emplace(known[i], i);
  std::vector<git_oid> fresh;  // newest first
  git_oid at = head;
  std::size_t joined = 0;  // how many commits of `known` stay
  while (true) {
    if (auto found = position.find(at); found != position.end()) {
      joined = found->second + 1;
      break;
    }
    if (fresh.size() == max_new) return std::nullopt;
    auto commit = read_commit_header(repo, at);
    if (!commit) return std::nullopt;
    fresh.push_back(at);
    if (commit->parent_count == 0 || cut.contains(at)) break;
    at = commit->first_parent;
  }
  std::vector<git_oid> chain(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(joined));
  chain.insert(chain.end(), fresh.rbegin(), fresh.rend());
  return chain;
}

Result<std::vector<HistoryEntry>> first_parent_history(git_repository* repo) {
  auto ids = first_parent_ids(repo);
  TALLYRA_RETURN_IF_ERROR(ids);
  std::vector<HistoryEntry> history;
  history.reserve(ids->size());
  for (const auto& id : *ids) {
    auto commit = read_commit_header(repo, id);
    if (commit) history.push_back({id, commit->time});
  }
  return history;
}

Status visit_authors_by_time(git_repository* repo, const std::function<bool(const AuthorStamp&)>& visit) {
  auto walk = walk_from_head(repo, GIT_SORT_TIME, false);
  TALLYRA_RETURN_IF_ERROR(walk);
  git_oid id;
  // A failed step is skipped and the walk goes on; a long run of failures
  // means the walker makes no progress, so the visit ends there.
  constexpr int kMaxFailedSteps = 64;
  for (int failed = 0; failed < kMaxFailedSteps;) {
    const int code = git_revwalk_next(&id, walk->get());
    if (code == GIT_ITEROVER) break;
    if (code != 0) {
      ++failed;
      continue;
    }
    failed = 0;
    auto commit = lookup_commit(repo, id);
    if (!commit) continue;
    const git_signature* author = git_commit_author(commit.get());
    AuthorStamp stamp{author ? utf8_text(author->email) : std::nullopt, git_commit_time(commit.get())};
    if (!visit(stamp)) break;
  }
  return ok_status();
}

}  // namespace tallyra
