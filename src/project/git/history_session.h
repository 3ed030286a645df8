#pragma once
// What every history command starts from: the open repository, its
// first-parent chain, and how the chain is to be counted.
#include <optional>
#include <string_view>
#include <vector>

#include "project/git/libgit2.h"

namespace tallyra {

// How the history commands compute their figures. The answers are the same
// either way; the switches exist so that tests and benchmarks can compare the
// fast paths with the plain ones.
struct HistoryOptions {
  static constexpr unsigned kMaxThreads = 8;

  bool naive_tree_count = false;  // count every commit's tree in full
  bool library_diff = false;      // libgit2's whole-tree diff for every commit
  unsigned threads = 0;           // threads per call; 0: one per processor
  unsigned min_commits_per_thread = 2000;
};

// TALLYRA_NAIVE_TREE_COUNT=1 and TALLYRA_LIBRARY_DIFF=1 select the plain
// paths; TALLYRA_HISTORY_THREADS=N sets the threads per call.
HistoryOptions history_options_from_environment();

struct HistorySession {
  RepositoryPtr repo;
  std::vector<git_oid> ids;  // first-parent chain, root first
};

// Absent when the folder is not a readable repository or HEAD names no
// commit: the history commands then give their empty answers.
std::optional<HistorySession> open_history(std::string_view path);

}  // namespace tallyra
