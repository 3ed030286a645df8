#pragma once
// A repository's state read from its files alone, without libgit2. Starting
// libgit2 costs more than answering from a current cache entry (it reads the
// system's certificate bundle, and opening a repository reads the
// configuration), so a call that only needs to know whether the entry is
// current asks here first.
#include <optional>
#include <string_view>

#include "history/git/repository_state.h"

namespace tallyra {

// The state `read_repository_state` gives for the repository libgit2 opens
// at `path`, for the plain layouts only: `path` is a work tree whose ".git"
// is a folder, or a bare repository; both are this user's; the repository's
// own configuration names no extension, include or other work tree; HEAD
// names a commit, or a branch whose loose file or packed-refs line names
// one. Nothing in every other case and whenever a file is not as git writes
// it (the caller then asks libgit2, which knows every case). The key is the
// real path of the git folder, as libgit2 spells it; where libgit2 would
// spell it otherwise, the key only fails to match a cache entry.
std::optional<RepositoryState> repository_state_from_files(std::string_view path);

}  // namespace tallyra
