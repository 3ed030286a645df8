#pragma once
// The one place libgit2 is set up and its handles are owned. Every handle a
// git command takes is held by one of these owners, so nothing outlives the
// call that opened it, whichever path the call leaves by.
#include <git2.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"

namespace tallyra {

// Initialises libgit2 once per process (thread-safe; concurrent first callers
// wait). It also tunes the library for read-only history work: object hashes
// are not re-verified on read, and trees of any size stay in the object cache
// (bounded in total) so an unchanged tree is parsed once.
void ensure_libgit2();

template <typename T, void (*Free)(T*)>
struct GitFree {
  void operator()(T* handle) const { Free(handle); }
};

using RepositoryPtr = std::unique_ptr<git_repository, GitFree<git_repository, git_repository_free>>;
using RevwalkPtr = std::unique_ptr<git_revwalk, GitFree<git_revwalk, git_revwalk_free>>;
using CommitPtr = std::unique_ptr<git_commit, GitFree<git_commit, git_commit_free>>;
using TreePtr = std::unique_ptr<git_tree, GitFree<git_tree, git_tree_free>>;
using BlobPtr = std::unique_ptr<git_blob, GitFree<git_blob, git_blob_free>>;
using DiffPtr = std::unique_ptr<git_diff, GitFree<git_diff, git_diff_free>>;
using DiffStatsPtr = std::unique_ptr<git_diff_stats, GitFree<git_diff_stats, git_diff_stats_free>>;
using ConfigPtr = std::unique_ptr<git_config, GitFree<git_config, git_config_free>>;
using ConfigIteratorPtr = std::unique_ptr<git_config_iterator, GitFree<git_config_iterator, git_config_iterator_free>>;

// The error of a failed libgit2 call: its own message when it left one.
Error git_failure(int code);

// The user's git configuration as git reads it outside any repository (the
// global, XDG and system files); fails with libgit2's message.
Result<ConfigPtr> open_default_config();

// A read-only snapshot of the repository's configuration (its own file and
// the user's); an empty owner when it cannot be taken.
ConfigPtr config_snapshot(git_repository* repo);

// The value of `name` as a string; none when unset or unreadable.
std::optional<std::string> config_string(git_config* config, const char* name);

// Lookups that answer an owner, or an empty owner when the object cannot be
// read (missing, damaged or of another type).
CommitPtr lookup_commit(git_repository* repo, const git_oid& id);
TreePtr lookup_tree(git_repository* repo, const git_oid& id);
BlobPtr lookup_blob(git_repository* repo, const git_oid& id);

// The inflated size of an object, read from its header without inflating
// it; none when it cannot be read.
std::optional<std::size_t> object_size(git_repository* repo, const git_oid& id);

// Hash of an object id for unordered containers: its first bytes are already
// uniformly spread.
struct OidHash {
  std::size_t operator()(const git_oid& id) const noexcept {
    std::size_t hash;
    static_assert(sizeof hash <= GIT_OID_RAWSZ);
    __builtin_memcpy(&hash, id.id, sizeof hash);
    return hash;
  }
};
struct OidEqual {
  bool operator()(const git_oid& a, const git_oid& b) const noexcept { return git_oid_equal(&a, &b); }
};

}  // namespace tallyra
