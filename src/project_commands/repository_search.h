#pragma once
// Finds git repositories below a home folder: every folder that holds a ".git"
// entry, not entering skipped names, symbolic links or repositories' insides.
#include <string>
#include <string_view>
#include <vector>

#include "base/progress.h"

namespace tallyra {

// Folder names the search never enters; exact, case-sensitive.
bool is_skipped_folder_name(std::string_view name);

struct ProbeResult {
  bool is_repository = false;
  std::vector<std::string> subfolders;  // listing order; empty for a repository
};

// Lists one folder: a repository when any entry is named ".git" (folder or
// file); otherwise its real subfolders (no links) whose names are not skipped.
// An unlistable folder is neither a repository nor has subfolders.
ProbeResult probe_folder(const std::string& folder);

// Canonical paths of the repositories found, in the order of the home
// folder's listing, each top-level subfolder searched depth first on the
// data-parallel pool. Duplicates removed, first kept. `progress` (may be
// null) hears the folders searched and the repositories found so far, and
// can stop the search (what was found by then is answered).
std::vector<std::string> find_repositories(const std::string& home, CallProgress* progress = nullptr);

}  // namespace tallyra
