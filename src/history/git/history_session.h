#pragma once
// What every history command starts from: the open repository, its
// first-parent chain, and how the chain is to be counted.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "history/git/libgit2.h"

namespace tallyra {

class CallProgress;
class HistoryProgress;

// How the history commands compute their figures. The answers are the same
// either way; the switches exist so that tests and benchmarks can compare the
// fast paths with the plain ones, and the cache with none.
struct HistoryOptions {
  static constexpr unsigned kMaxThreads = 8;
  static constexpr std::uint64_t kDefaultCacheLimit = std::uint64_t{1} << 30;

  bool naive_tree_count = false;  // count every commit's tree in full
  bool library_diff = false;      // libgit2's whole-tree diff for every commit
  unsigned threads = 0;           // threads per call; 0: one per processor
  unsigned min_commits_per_thread = 2000;
  // Folder of the persistent history cache; none: nothing is kept on disk.
  std::optional<std::string> cache_folder = std::nullopt;
  std::uint64_t cache_limit = kDefaultCacheLimit;  // bytes, all entries together
  // The call the figures are for: told how far a build has come (in
  // commits), and asked whether it should stop; a stopped build gives
  // nothing. None: nobody listens.
  CallProgress* listener = nullptr;
  // The passes of the build under way report here (the build sets it).
  HistoryProgress* progress = nullptr;

  bool plain() const { return naive_tree_count || library_diff; }
};

// TALLYRA_NAIVE_TREE_COUNT=1 and TALLYRA_LIBRARY_DIFF=1 select the plain
// paths (which never use the cache); TALLYRA_HISTORY_THREADS=N sets the
// threads per call; TALLYRA_HISTORY_CACHE=0 turns the persistent cache off.
// The cache lives in $XDG_CACHE_HOME/tallyra, else ~/.cache/tallyra.
HistoryOptions history_options_from_environment();

using ShallowCommits = std::unordered_set<git_oid, OidHash, OidEqual>;

// A first-parent chain (or any list of its commits) in one repository, and
// the commits a shallow clone was cut at (taken as having no parents).
struct HistoryChain {
  git_repository* repo;
  std::span<const git_oid> ids;
  const ShallowCommits* cut = nullptr;

  bool is_cut(const git_oid& id) const { return cut && cut->contains(id); }
};

struct HistorySession {
  RepositoryPtr repo;
  std::vector<git_oid> ids;  // first-parent chain, root first
  ShallowCommits cut;

  HistoryChain chain() const { return {repo.get(), ids, &cut}; }
};

// Absent when the folder is not a readable repository or HEAD names no
// commit: the history commands then give their empty answers.
std::optional<HistorySession> open_history(std::string_view path);

}  // namespace tallyra
