#pragma once
// The history index: one record per commit of the first-parent chain from
// HEAD, from which the answer of every history command is a projection. A
// record holds what never changes for its commit: its time, its author, the
// lines it adds and deletes against its first parent, the lines of code per
// language of its tree. Parts are computed only when a command needs them,
// and only for the commits that lack them: a record kept from an earlier
// index (read from the cache, or from a call running at the same time) is
// reused wherever its commit is still on the chain.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/diff/line_changes.h"
#include "history/diff/tree_lines.h"
#include "history/git/commit_header.h"
#include "history/git/history_session.h"
#include "history/git/repository_state.h"

namespace tallyra {

// The parts of a record beyond its commit's own data.
enum HistoryPart : unsigned {
  kChangesPart = 1,  // lines added and deleted against the first parent
  kLinesPart = 2,    // lines of code per language of the commit's tree
};

// A language (its catalog index) and the lines of code it has in a tree.
using LanguageLines = std::pair<std::uint8_t, std::uint64_t>;

// Kept small: a long history holds a hundred thousand of them. What varies
// in size lives in the index (the author in `HistoryIndex::authors`, the
// lines per language in `HistoryIndex::language_lines`).
struct CommitRecord {
  git_oid id{};
  git_oid tree{};
  std::int64_t time = 0;  // committer time
  LineChanges changes;
  std::uint32_t author = 0;     // index into `HistoryIndex::authors`
  std::uint32_t lines_at = 0;   // where its languages start in `HistoryIndex::language_lines`
  std::uint16_t languages = 0;  // how many there are

  bool readable = false;  // the commit could be read; nothing below is set otherwise
  bool cut = false;       // a shallow clone was cut here: no parent

  bool has_changes = false;
  bool exact_changes = false;  // every object the diff needed was read

  bool has_lines = false;
  bool tree_readable = false;  // without it, there are no languages
  bool exact_lines = false;    // every subtree and blob was read
};

// What counting the tip's tree found, kept so that the next commits on top
// of it are counted from there: the tallies of its subtrees and the lines of
// its blobs (complete and readable ones only).
struct TipMemo {
  TreeTallies trees;
  BlobLines blobs;
};

struct HistoryIndex {
  RepositoryState state;  // what the chain was walked for
  std::vector<RawAuthor> authors;
  std::vector<CommitRecord> records;  // the first-parent chain, root first
  // The lines per language of every record's tree, one run per record, each
  // sorted by language. Runs no record points at any more are left behind
  // until the index is built again.
  std::vector<LanguageLines> language_lines;
  // Where attribute files can change the line changes, and their state when
  // the changes were computed (see attribute_state.h).
  std::vector<std::string> attribute_folders;  // sorted
  std::uint64_t attributes = 0;
  TipMemo tip;

  // True when every readable record holds the parts.
  bool covers(unsigned parts) const;

  // The lines per language of the record's tree, sorted by language.
  std::span<const LanguageLines> lines_of(const CommitRecord& record) const {
    return {language_lines.data() + record.lines_at, record.languages};
  }
  // Makes `lines` (at most 256, one per catalog language) the record's
  // languages, appended: the record's old run, if any, is left behind.
  // `lines` must not lie in this index's own array. The offsets are 32 bits:
  // 2^32 languages in all would take 64 GiB.
  void set_lines(CommitRecord& record, std::span<const LanguageLines> lines);
};

// What a build did, for tests and benchmarks.
struct IndexStats {
  std::size_t reused = 0;   // records taken over from the earlier index
  std::size_t read = 0;     // commits read
  std::size_t diffed = 0;   // commits whose changes were computed
  std::size_t counted = 0;  // commits whose trees were counted
};

// The index of the repository for `state` with `parts`, built on `start`
// (may be null: nothing known yet). `start` must have been checked against
// `state` (same repository; changes only while their attributes hold), see
// `usable_start`. `path` is what the repository was opened from (worker
// threads open it again). Fails when the first-parent chain cannot be
// walked (see `first_parent_ids`) or the call was stopped.
Result<HistoryIndex> build_history_index(std::string_view path, git_repository* repo, const RepositoryState& state,
                                         const HistoryIndex* start, unsigned parts, const HistoryOptions& options,
                                         IndexStats* stats = nullptr);

// `start` cut down to what may be reused for `state` and `parts`: nothing
// from another repository, no changes where the shallow boundary moved
// across a commit or when the attribute files they depend on have changed,
// only exact parts.
std::optional<HistoryIndex> usable_start(git_repository* repo, const RepositoryState& state, HistoryIndex start,
                                         unsigned parts);

// Adds to `into` the parts `other` has and `into` lacks, for the commits
// both hold (same chain tip and attribute state only; otherwise nothing).
void merge_index(HistoryIndex& into, const HistoryIndex& other);

}  // namespace tallyra
