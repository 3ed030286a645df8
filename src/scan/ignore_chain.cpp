/*
 * Turns the ignore files found in folders into linked nodes of parsed rules and asks those nodes
 * for a verdict on a path. Entry names noted in FolderMarkers tell extend_ignore_chain which files
 * to read, and it hangs a new node below the parent it is given, so chains grow from the top down.
 * chain_above runs the same steps for the folders over the walk root. match_ignore_chain climbs
 * the other way, from the nearest node to the topmost.
 */
#include "scan/ignore_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace tallyra {
namespace {

// Ignore files are read whole and held as rules for the whole walk: one
// larger than this (no real one comes close) counts as unreadable instead of
// taking the memory the scan has.
constexpr std::size_t kMaxIgnoreFileBytes = 8 << 20;

// Contents of a regular file of at most kMaxIgnoreFileBytes; nothing for
// anything else (a FIFO named ".gitignore" must not stall the walk).
std::optional<std::string> read_text_file(const std::string& path) {
  // Without O_NONBLOCK the open itself would wait for a FIFO's writer, before fstat could reject
  // the file. Checking the descriptor, not the path, means the file measured is the file read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> contents;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kMaxIgnoreFileBytes) {
    contents.emplace();
    char chunk[16384];
    ssize_t count;
    while ((count = ::read(fd, chunk, sizeof chunk)) > 0) {
      // The file may have grown since it was measured.
      if (contents->size() + static_cast<std::size_t>(count) > kMaxIgnoreFileBytes) {
        // Shares the exit of a failed read, so an oversized file yields nothing rather than a
        // truncated set of rules.
        count = -1;
        break;
      }
      contents->append(chunk, static_cast<std::size_t>(count));
    }
    if (count < 0) contents.reset();
  }
  ::close(fd);
  return contents;
}

Gitignore rules_from_file(const std::string& path) {
  GitignoreBuilder builder;
  if (auto contents = read_text_file(path)) builder.add_file_contents(*contents);
  return std::move(builder).build();
}

std::string join(const std::string& folder, std::string_view name) {
  std::string path = folder;
  // "/" and ".git" give "/.git", "/a" and ".git" give "/a/.git"; an empty folder leaves the bare
  // name.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

// The "info/exclude" of the repository whose ".git" entry sits in `folder`:
// inside a ".git" folder, or for a linked work tree or submodule (".git" is a
// file "gitdir: PATH") in the git folder it names, or in that folder's common
// folder when it has one.
std::string exclude_file_of(const std::string& folder) {
  namespace fs = std::filesystem;
  const std::string dot_git = join(folder, ".git");
  struct stat info {};
  if (stat(dot_git.c_str(), &info) != 0) return {};
  if (S_ISDIR(info.st_mode)) return join(dot_git, "info/exclude");
  auto contents = read_text_file(dot_git);
  if (!contents || !contents->starts_with("gitdir:")) return {};
  // A view into `contents`, which must outlive it; the path built below takes its own copy.
  std::string_view target(*contents);
  target.remove_prefix(7);
  while (!target.empty() && (target.front() == ' ' || target.front() == '\t')) target.remove_prefix(1);
  while (!target.empty() && (target.back() == '\n' || target.back() == '\r' || target.back() == ' '))
    target.remove_suffix(1);
  if (target.empty()) return {};
  fs::path git_dir(target);
  // In folder "/a/b", "gitdir: ../r/.git" becomes "/a/b/../r/.git"; the ".." is left for the
  // system to resolve on open.
  if (git_dir.is_relative()) git_dir = fs::path(folder) / git_dir;
  if (auto common = read_text_file((git_dir / "commondir").string())) {
    while (!common->empty() && (common->back() == '\n' || common->back() == '\r')) common->pop_back();
    fs::path common_dir(*common);
    // "../.." read in "/r/.git/worktrees/x" leads back to "/r/.git".
    git_dir = common_dir.is_relative() ? git_dir / common_dir : common_dir;
  }
  return (git_dir / "info" / "exclude").string();
}

}  // namespace

void FolderMarkers::note(std::string_view name) {
  // The shortest name of interest, ".jj", has three bytes; the size test also keeps name[0] off an
  // empty name.
  if (name.size() < 3 || name[0] != '.') return;
  if (name == ".git")
    has_git = true;
  else if (name == ".jj")
    has_jj = true;
  else if (name == ".ignore")
    has_ignore = true;
  else if (name == ".gitignore")
    has_gitignore = true;
}

IgnoreChain extend_ignore_chain(const IgnoreChain& parent, const std::string& folder, const FolderMarkers& markers,
                                std::size_t offset, std::string above_prefix) {
  const bool is_root = markers.has_git || markers.has_jj;
  const bool in_repository = is_root || (parent && parent->in_repository);
  const bool reads_gitignore = markers.has_gitignore && in_repository;
  // Skipping a folder loses no state: in_repository can only turn true at a repository root, and a
  // root always gets a node.
  if (!is_root && !markers.has_ignore && !reads_gitignore) return parent;

  auto node = std::make_shared<IgnoreNode>();
  node->parent = parent;
  node->offset = offset;
  // Must be read before the move on the next statement empties the string.
  node->above_root = !above_prefix.empty();
  node->above_prefix = std::move(above_prefix);
  node->is_repository_root = is_root;
  node->in_repository = in_repository;
  if (markers.has_ignore) node->ignore_rules = rules_from_file(join(folder, ".ignore"));
  if (reads_gitignore) node->git_rules = rules_from_file(join(folder, ".gitignore"));
  if (markers.has_git) {
    if (const std::string exclude = exclude_file_of(folder); !exclude.empty())
      node->exclude_rules = rules_from_file(exclude);
  }
  return node;
}

IgnoreChain chain_above(const std::string& root) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::canonical(root, error);
  if (error) return nullptr;
  const std::string full = canonical.string();
  // The parent of "/" is "/" itself, which is also what ends the loop below.
  if (canonical == canonical.parent_path()) return nullptr;  // the root is "/"

  // Folders from "/" down to the root's parent.
  std::vector<std::string> folders;
  for (std::filesystem::path folder = canonical.parent_path();; folder = folder.parent_path()) {
    folders.push_back(folder.string());
    if (folder == folder.parent_path()) break;
  }

  IgnoreChain chain;
  // Topmost folder first, because each node needs its finished parent.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    FolderMarkers markers;
    for (const char* name : {".git", ".jj", ".ignore", ".gitignore"}) {
      struct stat info {};
      if (lstat(join(*it, name).c_str(), &info) == 0) markers.note(name);
    }
    // For root "/a/b/c", folder "/" skips 1 and gets the prefix "a/b/c/", while "/a" skips 3 and
    // gets "b/c/".
    const std::size_t skip = it->size() == 1 ? 1 : it->size() + 1;  // "/" or "/a/b" and '/'
    chain = extend_ignore_chain(chain, *it, markers, 0, full.substr(skip) + "/");
  }
  return chain;
}

GitignoreMatch match_ignore_chain(const IgnoreNode* node, std::string_view relative, bool is_dir,
                                  std::string& scratch) {
  if (!node) return {};
  // Membership is inherited downwards, so if the nearest node is outside a repository, all nodes
  // above it are too.
  const bool any_repository = node->in_repository;
  bool past_repository_root = false;
  GitignoreMatch git_match, exclude_match;
  for (; node; node = node->parent.get()) {
    // Finding a git match does not end the climb, since an ".ignore" file higher up still outranks
    // it.
    const bool wants_git = any_repository && !past_repository_root &&
                           ((git_match.is_none() && !node->git_rules.empty()) ||
                            (exclude_match.is_none() && !node->exclude_rules.empty()));
    if (!node->ignore_rules.empty() || wants_git) {
      // Offset 4 turns "src/a.c" into "a.c"; the min keeps substr from throwing on a path shorter
      // than the offset.
      std::string_view path = relative.substr(std::min(node->offset, relative.size()));
      if (node->above_root) {
        // Prefix "b/c/" and "x.o" give "b/c/x.o". `path` then points into `scratch` and holds only
        // until the next assign.
        scratch.assign(node->above_prefix);
        scratch.append(relative);
        path = scratch;
      }
      if (!node->ignore_rules.empty()) {
        const GitignoreMatch match = node->ignore_rules.matched(path, is_dir);
        if (!match.is_none()) return match;
      }
      if (wants_git) {
        if (git_match.is_none() && !node->git_rules.empty()) git_match = node->git_rules.matched(path, is_dir);
        if (exclude_match.is_none() && !node->exclude_rules.empty())
          exclude_match = node->exclude_rules.matched(path, is_dir);
      }
    }
    // Set after the node's own rules were tried, so the root's ".gitignore" and exclude file still
    // count and only those above it drop out.
    past_repository_root = past_repository_root || node->is_repository_root;
  }
  return git_match.is_none() ? exclude_match : git_match;
}

}  // namespace tallyra
