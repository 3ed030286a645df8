#pragma once
// A history full of awkward entries, shared by the tests that compare ways
// of computing the same answers, and the answers of every history command.
#include <cstdint>
#include <string>

#include "base/json.h"
#include "history/git/history_session.h"
#include "history/tests/scratch_repo.h"

namespace tallyra::testing {

// `count` numbered lines.
std::string lines(int count, const std::string& stem = "line");

// Moved, copied, deleted and unchanged subtrees; a submodule added, moved on
// and removed; symbolic links; type changes both ways; an executable-bit
// change; an empty file; a name that is not UTF-8; a binary file of a code
// language; an attribute that marks files binary; a merge. Seven commits on
// the first-parent chain of main; a side branch "side".
void build_awkward_history(ScratchRepo& repo);

struct Answers {
  Json evolution, activity, weeks, dashboard;
  std::uint64_t count;
  friend bool operator==(const Answers&, const Answers&) = default;
};

Answers answers(const std::string& path, const HistoryOptions& options);

// Removes the loose object of `id` from the object database.
void lose_object(ScratchRepo& repo, const std::string& id);

}  // namespace tallyra::testing
