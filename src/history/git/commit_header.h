#pragma once
// What the history needs of one commit, read as git reads it. libgit2 refuses
// a commit whose author or committer line is malformed (no "<email>", a date
// that is not a number or does not fit), and its history walk then fails as a
// whole; git lists such a commit. So a commit libgit2 refuses is read here
// from its raw object: an identity without "<...>" has an empty email, and an
// unreadable or overflowing date is 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "history/git/libgit2.h"

namespace tallyra {

// An author signature as libgit2 gives it: each part absent when there is
// none; the bytes kept as they are, valid UTF-8 or not.
struct RawAuthor {
  std::optional<std::string> name;
  std::optional<std::string> email;
  friend bool operator==(const RawAuthor&, const RawAuthor&) = default;
};

struct CommitHeader {
  git_oid id{};
  git_oid tree{};
  unsigned parent_count = 0;
  git_oid first_parent{};  // set when parent_count > 0
  std::int64_t time = 0;   // committer time
  RawAuthor author;
};

// The header of a commit libgit2 has parsed.
CommitHeader header_of(const git_commit* commit);

// The header of the commit `id`: libgit2's reading when it takes the commit,
// else the raw object's. Fails with a message that names the problem: "the
// repository is incomplete: object ID cannot be read" for a missing object,
// "the repository is damaged: ..." for one that cannot be read or is not a
// commit with a tree.
Result<CommitHeader> read_commit_header(git_repository* repo, const git_oid& id);

// The header from a raw commit object's bytes (exposed for tests); absent
// without a "tree" line.
std::optional<CommitHeader> parse_commit_header(const git_oid& id, std::string_view raw);

// The message for an object that cannot be read, from libgit2's error code.
Error unreadable_object(const git_oid& id, int code);

}  // namespace tallyra
