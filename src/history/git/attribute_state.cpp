/*
 * Works out what can influence libgit2's attributes in a repository, for two uses.
 * `attribute_fingerprint` folds configuration, attribute files and index entries into one number
 * to compare with an earlier one; `PathAttributes` only asks whether an attribute file exists that
 * could reach a path, without reading what it says. Both scan the configuration first, since it
 * can name the user's attribute file. `PathAttributes` remembers its answers, so a file that
 * appears later goes unseen where it has already looked.
 */
#include "history/git/attribute_state.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "base/user_folders.h"
#include "history/git/fingerprint.h"

namespace tallyra {
namespace {

constexpr std::string_view kAttributeFile = ".gitattributes";
constexpr std::string_view kNestedAttributeFile = "/.gitattributes";

// The file's identity and times: enough to see it was edited, replaced,
// created or removed.
void add_file_state(Fingerprint& print, const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    print.add(std::uint64_t{0});
    return;
  }
  // The change time also catches an edit that keeps the size and puts the modification time back.
  for (auto value : {static_cast<std::uint64_t>(info.st_ino), static_cast<std::uint64_t>(info.st_size),
                     static_cast<std::uint64_t>(info.st_mtim.tv_sec), static_cast<std::uint64_t>(info.st_mtim.tv_nsec),
                     static_cast<std::uint64_t>(info.st_ctim.tv_sec), static_cast<std::uint64_t>(info.st_ctim.tv_nsec)})
    print.add(value);
}

void add_file_content(Fingerprint& print, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    print.add(std::uint64_t{0});
    return;
  }
  const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The leading one tells an empty file apart from a missing one, which adds a lone zero.
  print.add(std::uint64_t{1});
  print.add(std::string_view(content));
}

// Home and the configuration folder as libgit2 itself reads them.
std::string home_path(const char* relative) {
  const auto home = env_folder("HOME", EnvRule::kSet);
  // Without a home the path is empty; opening it fails, so it counts as a missing file.
  return home ? *home + relative : std::string();
}

// The configuration that reaches attributes and binary detection: diff
// drivers and the user's attribute file.
void add_configuration(Fingerprint& print, git_repository* repo, std::string& attributes_file) {
  const ConfigPtr config = config_snapshot(repo);
  if (!config) {
    print.add(std::uint64_t{2});
    return;
  }
  // Every entry, filtered here: libgit2's pattern iterator leaks its match
  // data on each entry that does not match.
  git_config_iterator* raw_iterator = nullptr;
  if (git_config_iterator_new(&raw_iterator, config.get()) != 0) {
    print.add(std::uint64_t{3});
    return;
  }
  const ConfigIteratorPtr iterator(raw_iterator);
  git_config_entry* entry = nullptr;
  while (git_config_next(&entry, iterator.get()) == 0) {
    const std::string_view name(entry->name);
    if (!name.starts_with("diff.") && name != "core.attributesfile") continue;
    print.add(name);
    print.add(std::string_view(entry->value ? entry->value : ""));
    if (std::string_view(entry->name) == "core.attributesfile" && entry->value) attributes_file = entry->value;
  }
}

std::string user_attribute_file(const std::string& configured) {
  if (configured.empty()) {
    const auto config_home = env_folder("XDG_CONFIG_HOME", EnvRule::kNonEmpty);
    return config_home ? *config_home + "/git/attributes" : home_path("/.config/git/attributes");
  }
  // Skips only the `~` and keeps the slash: with HOME at `/home/me`, `~/my.attrs` becomes
  // `/home/me/my.attrs`.
  return configured.starts_with("~/") ? home_path(configured.c_str() + 1) : configured;
}

// The files outside the work tree libgit2 reads attributes from.
std::vector<std::string> files_outside(git_repository* repo, const std::string& configured_user_file) {
  // The common folder, since linked work trees share one `info/attributes`; its path ends in a
  // slash, so the name follows directly.
  return {user_attribute_file(configured_user_file), "/etc/gitattributes",
          std::string(git_repository_commondir(repo)) + "info/attributes"};
}

// The system attribute file in each folder of libgit2's system search path
// (where it was built to look, which need not be /etc).
std::vector<std::string> system_attribute_files() {
  std::vector<std::string> files;
  git_buf folders = GIT_BUF_INIT;
  if (git_libgit2_opts(GIT_OPT_GET_SEARCH_PATH, GIT_CONFIG_LEVEL_SYSTEM, &folders) == 0 && folders.ptr) {
    const std::string_view list(folders.ptr, folders.size);
    // Empty parts are skipped: with `:` as the separator, `/a::/b` gives `/a/gitattributes` and
    // `/b/gitattributes`. The last part ends at the list's size, which puts `start` past it and
    // stops the loop.
    for (std::size_t start = 0; start <= list.size();) {
      std::size_t end = list.find(GIT_PATH_LIST_SEPARATOR, start);
      if (end == std::string_view::npos) end = list.size();
      if (end > start) files.push_back(std::string(list.substr(start, end - start)) + "/gitattributes");
      start = end + 1;
    }
  }
  git_buf_dispose(&folders);
  return files;
}

// Calls `visit` with path and id of every attribute file in the index.
template <typename Visit>
void visit_indexed_attribute_files(git_repository* repo, Visit visit) {
  git_index* index = nullptr;
  if (git_repository_index(&index, repo) != 0) return;
  std::unique_ptr<git_index, GitFree<git_index, git_index_free>> owner(index);
  const std::size_t count = git_index_entrycount(index);
  for (std::size_t i = 0; i < count; ++i) {
    const git_index_entry* entry = git_index_get_byindex(index, i);
    const std::string_view path = entry->path;
    // The slash in the nested name keeps out files such as `docs/x.gitattributes`.
    if (path == kAttributeFile || path.ends_with(kNestedAttributeFile)) visit(path, entry->id);
  }
}

}  // namespace

// Files outside the work tree go in by content, those in `folders` by identity and times, so
// rewriting one of the latter with the same text still changes the print. Each folder must be
// empty or end in a slash, as the file name is appended directly. In a bare repository `folders`
// adds nothing.
std::uint64_t attribute_fingerprint(git_repository* repo, const std::vector<std::string>& folders) {
  Fingerprint print;
  std::string user_file;
  add_configuration(print, repo, user_file);
  for (const std::string& file : files_outside(repo, user_file)) add_file_content(print, file);
  if (const char* workdir = git_repository_workdir(repo)) {
    for (const std::string& folder : folders) add_file_state(print, workdir + folder + std::string(kAttributeFile));
  }
  visit_indexed_attribute_files(repo, [&print](std::string_view path, const git_oid& id) {
    print.add(path);
    print.add(std::string_view(reinterpret_cast<const char*>(id.id), GIT_OID_RAWSZ));
  });
  return print.value();
}

bool PathAttributes::none_apply(std::string_view path) {
  const std::size_t name_at = path.rfind('/') + 1;  // 0 without a folder
  const std::string_view folder = path.substr(0, name_at);
  // Paths that come folder by folder are mostly answered here; only a change of folder costs
  // lookups.
  if (has_last_ && folder == last_folder_) return last_answer_;
  has_last_ = true;
  last_folder_ = folder;
  // Stored before the checks, so that each early return below leaves "may apply" behind for the
  // next path of this folder.
  last_answer_ = false;
  if (files_outside_work_tree()) return false;
  const char* workdir = git_repository_workdir(repo_);
  if (workdir) {
    const std::size_t prefix = std::strlen(workdir);
    // The folders above it whose attribute file the system can still open.
    for (std::size_t slash = folder.find('/'); slash != std::string_view::npos; slash = folder.find('/', slash + 1)) {
      // `PATH_MAX` counts the closing null, so a path of that length is already too long. Deeper
      // folders only make it longer, hence the stop; the top folder is still checked below.
      if (prefix + slash + 1 + kAttributeFile.size() >= PATH_MAX) break;
      // For `a/b/c.txt` this asks about `a/`, then `a/b/`.
      if (folder_holds_file(std::string(folder.substr(0, slash + 1)))) return false;
    }
    if (folder_holds_file("")) return false;
  }
  last_answer_ = true;
  return true;
}

// Looks for what rules out a quick answer for the whole repository: an attribute file in the index
// counts for every path, whichever folder it is in. Worked out once per object.
bool PathAttributes::files_outside_work_tree() {
  if (outside_) return *outside_;
  std::string user_file;
  Fingerprint ignored;
  add_configuration(ignored, repo_, user_file);
  bool found = false;
  std::vector<std::string> files = files_outside(repo_, user_file);
  for (std::string& file : system_attribute_files()) files.push_back(std::move(file));
  for (const std::string& file : files) {
    struct stat info {};
    found = found || stat(file.c_str(), &info) == 0;
  }
  visit_indexed_attribute_files(repo_, [&found](std::string_view, const git_oid&) { found = true; });
  outside_ = found;
  return found;
}

bool PathAttributes::folder_holds_file(const std::string& folder) {
  auto [at, added] = folders_.try_emplace(folder, false);
  if (added) {
    struct stat info {};
    // `lstat` looks at a link itself, so one whose target is missing counts as a file too. The
    // answer is kept per folder and shared by the paths beneath it.
    at->second = lstat((git_repository_workdir(repo_) + folder + std::string(kAttributeFile)).c_str(), &info) == 0;
  }
  return at->second;
}

}  // namespace tallyra
