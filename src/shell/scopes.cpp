/*
 * Decides what the page may load, open, start or touch on disk. The first three compare text with
 * fixed configuration; file access goes through FsScope, which stores canonical roots and files
 * and compares them with the canonical form of each requested path. check() gives that verdict
 * alone, while locate() builds on it and returns an open folder descriptor plus a relative rest.
 * The mutex guards only the two lists, so no file-system call runs while it is held.
 */
#include "shell/scopes.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <regex>
#include <system_error>

#include "base/identity.h"
#include "base/user_folders.h"
#include "shell/shell_config.h"

namespace tallyra {
namespace fs = std::filesystem;

bool navigation_allowed(std::string_view uri, bool dev_server) {
  for (std::string_view prefix : {"tallyra://app/", "about:", "blob:tallyra://app/", "data:"})
    if (uri.starts_with(prefix)) return true;
  return dev_server && uri.starts_with(kDevServerUrl);
}

bool open_target_allowed(std::string_view target) {
  static const std::regex pattern(std::string(kOpenScopePattern), std::regex::ECMAScript);
  // The expression is anchored at the start and decided by its first ten
  // characters at most (the longest scheme, one word character, one more
  // character), so a prefix gives the same answer. It also keeps the
  // matcher, which recurses once per character it consumes, from running
  // out of stack on a long target.
  constexpr std::size_t kDecidingPrefix = 64;
  target = target.substr(0, kDecidingPrefix);
  // The closing .+ needs a character beyond the first word character, so "mailto:a" is refused and
  // "mailto:ab" passes.
  return std::regex_search(target.begin(), target.end(), pattern);
}

Result<std::string> allowed_program(std::string_view name, const Json& args) {
  auto row = std::find_if(kAllowedPrograms.begin(), kAllowedPrograms.end(),
                          [&](const AllowedProgram& p) { return p.name == name; });
  if (row == kAllowedPrograms.end())
    return Error{"process.spawn not allowed: program '" + std::string(name) + "' is not in the scope"};
  // An empty object or an empty string is not accepted as "no arguments".
  const bool no_args = args.is_null() || (args.is_array() && args.empty());
  if (!no_args) return Error{"process.spawn not allowed: program '" + std::string(name) + "' takes no arguments"};
  // The result comes from the table, so the caller's text only selects a row and never becomes
  // part of the path that is run.
  return std::string(row->executable);
}

Result<fs::path> canonical_path(std::string_view text) {
  const fs::path input(text);
  if (text.empty() || !input.is_absolute()) return Error{"path '" + std::string(text) + "' is not absolute"};

  // Skips the root component, which current already holds.
  std::deque<fs::path> rest(++input.begin(), input.end());
  fs::path current = "/";
  int links_followed = 0;
  while (!rest.empty()) {
    fs::path part = std::move(rest.front());
    rest.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Links in current are already resolved, so this is the real parent: with /a/link pointing
      // to /x/y, "/a/link/.." gives /x. At "/" it stays at "/".
      current = current.parent_path();
      continue;
    }
    fs::path next = current / part;
    std::error_code ec;
    // A component that does not exist is no link and is kept as written, which lets a file about
    // to be created be checked.
    if (!fs::is_symlink(fs::symlink_status(next, ec))) {
      current = std::move(next);
      continue;
    }
    // Ends a loop of links: the 41st link followed is an error.
    if (++links_followed > 40) return Error{"path '" + std::string(text) + "' has too many symbolic links"};
    fs::path target = fs::read_symlink(next, ec);
    if (ec) return Error{"path '" + std::string(text) + "': " + ec.message()};
    // Continue with the link's own components in front of what remains.
    std::deque<fs::path> spliced(target.begin(), target.end());
    if (target.is_absolute()) {
      current = "/";
      spliced.pop_front();
    }
    // For /home/u/link/a with link pointing to "../x", rest becomes "..", "x", "a" while current
    // is still /home/u, giving /home/x/a.
    rest.insert(rest.begin(), spliced.begin(), spliced.end());
  }
  return current;
}

bool is_within(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  // Compares whole components, not characters, so /home/user is not within /home/u.
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

void FsScope::allow_tree(std::string_view root) {
  auto resolved = canonical_path(root);
  if (!resolved) return;
  std::lock_guard lock(mutex_);
  trees_.push_back(std::move(*resolved));
}

void FsScope::allow_file(std::string_view file) {
  auto resolved = canonical_path(file);
  if (!resolved) return;
  std::lock_guard lock(mutex_);
  files_.push_back(std::move(*resolved));
}

Result<fs::path> FsScope::check(std::string_view op, std::string_view path) const {
  auto resolved = canonical_path(path);
  if (!resolved) return Error{std::string(op) + " not allowed: " + resolved.error()};
  std::lock_guard lock(mutex_);
  // A tree covers what lies below it; a single file must match exactly.
  const bool allowed =
      std::any_of(trees_.begin(), trees_.end(), [&](const fs::path& t) { return is_within(*resolved, t); }) ||
      std::find(files_.begin(), files_.end(), *resolved) != files_.end();
  if (!allowed)
    return Error{std::string(op) + " not allowed: path '" + std::string(path) + "' is outside the file-system scope"};
  return std::move(*resolved);
}

namespace {

// An allowed folder itself, opened without following any link on its way
// (it was canonical when allowed, so a link there now is a change).
int open_allowed_folder(const fs::path& folder) {
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how);
    if (fd < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return static_cast<int>(fd);
  }
}

}  // namespace

Result<ScopedPath> FsScope::locate(std::string_view op, std::string_view path) const {
  // check() takes and releases the mutex itself, so it must finish before the lock below. The
  // lists only grow, so a path allowed here is still allowed there.
  auto resolved = check(op, path);
  if (!resolved) return Error{resolved.error()};
  fs::path base;
  std::string rest;
  bool no_links = false;
  {
    std::lock_guard lock(mutex_);
    auto tree = std::find_if(trees_.begin(), trees_.end(), [&](const fs::path& t) { return is_within(*resolved, t); });
    if (tree != trees_.end()) {
      base = *tree;
      // With the tree /home/u, /home/u/docs/a.txt gives "docs/a.txt", and the tree itself gives
      // ".".
      rest = resolved->lexically_relative(*tree).string();
      if (rest.empty()) rest = ".";
    } else {
      // No tree holds the path, so it matched a single file; opening its folder must not widen the
      // permission, hence the bare name and no links.
      base = resolved->parent_path();
      rest = resolved->filename().string();
      no_links = true;
    }
  }
  const int fd = open_allowed_folder(base);
  if (fd < 0) {
    // Saved at once, since building the messages may change errno.
    const int code = errno;
    if (code == ELOOP || code == EXDEV)
      return Error{std::string(op) + " not allowed: path '" + std::string(path) + "' is outside the file-system scope"};
    return Error{std::string(op) + " failed: " + std::generic_category().message(code)};
  }
  return ScopedPath{FileDescriptor(fd), std::move(rest), no_links};
}

void allow_default_trees(FsScope& scope) {
  const auto home = env_folder("HOME", EnvRule::kNonEmpty);
  if (home) scope.allow_tree(*home);
  if (const auto data_home = env_folder("XDG_DATA_HOME", EnvRule::kAbsolute)) {
    scope.allow_tree((fs::path(*data_home) / kIdentifier).string());
  } else if (home) {
    // Not always covered by the home tree: if .local/share is a link leading out of the home
    // folder, allow_tree stores the place it leads to.
    scope.allow_tree((fs::path(*home) / ".local/share" / kIdentifier).string());
  }
}

}  // namespace tallyra
