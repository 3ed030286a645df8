#include "history/git/state_from_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "text/utf8.h"

namespace tallyra {
namespace {

// The files read here are a few dozen bytes; a configuration or packed-refs
// file above this is left to libgit2.
constexpr std::size_t kLargestFile = std::size_t{4} << 20;
constexpr std::string_view kSymbolicPrefix = "ref: ";

bool is_regular(const std::string& path, struct stat& info) {
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool owned_here(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_uid == geteuid();
}

// A regular file's bytes (not through a link); none otherwise.
std::optional<std::string> read_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> content;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kLargestFile) {
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    if (done == bytes.size()) content = std::move(bytes);
  }
  close(fd);
  return content;
}

// What libgit2 takes for a repository folder: HEAD, objects and refs there.
bool is_repository_folder(const std::string& folder) {
  struct stat head {};
  return stat((folder + "HEAD").c_str(), &head) == 0 && S_ISREG(head.st_mode) && is_folder(folder + "objects") &&
         is_folder(folder + "refs");
}

// A branch name as git writes it: below refs/, plain characters, no empty,
// dotted or locked component.
bool is_plain_ref_name(std::string_view name) {
  if (!name.starts_with("refs/") || name.ends_with('/') || name.ends_with(".lock")) return false;
  constexpr std::string_view allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-";
  if (name.find_first_not_of(allowed) != std::string_view::npos) return false;
  return name.find("//") == std::string_view::npos && name.find("/.") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// Forty lower-case hexadecimal digits, as git writes object names.
std::optional<git_oid> object_name(std::string_view text) {
  if (text.size() != GIT_OID_HEXSZ || text.find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return std::nullopt;
  git_oid id;
  if (git_oid_fromstrn(&id, text.data(), text.size()) != 0) return std::nullopt;
  return id;
}

// A loose reference or HEAD file: its one line, without the newline.
std::optional<std::string_view> single_line(std::string_view content) {
  if (!content.ends_with('\n')) return std::nullopt;
  content.remove_suffix(1);
  if (content.find_first_of("\n\r") != std::string_view::npos) return std::nullopt;
  return content;
}

// The commit `name` names: its loose file, else its line in packed-refs.
std::optional<git_oid> branch_tip(const std::string& folder, std::string_view name) {
  const std::string loose = folder + std::string(name);
  struct stat info {};
  if (lstat(loose.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    const auto content = read_file(loose);
    if (!content) return std::nullopt;
    const auto line = single_line(*content);
    return line ? object_name(*line) : std::nullopt;
  }
  if (errno != ENOENT) return std::nullopt;
  const auto packed = read_file(folder + "packed-refs");
  if (!packed) return std::nullopt;
  std::string_view rest = *packed;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (line.starts_with('#') || line.starts_with('^')) continue;
    if (line.size() < GIT_OID_HEXSZ + 1 || line[GIT_OID_HEXSZ] != ' ') return std::nullopt;
    if (line.substr(GIT_OID_HEXSZ + 1) == name) return object_name(line.substr(0, GIT_OID_HEXSZ));
  }
  return std::nullopt;  // no commit yet, or only in a form this does not read
}

std::string lower_case(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return lower;
}

// The repository's own configuration holds nothing that changes how libgit2
// opens it: no extension it might refuse, no include that might add one, no
// other work tree, a format version it reads (0 or 1).
bool plain_configuration(const std::string& folder) {
  const auto content = read_file(folder + "config");
  if (!content) return false;
  const std::string text = lower_case(*content);
  for (const char* word : {"extensions", "include", "worktree"})
    if (text.find(word) != std::string::npos) return false;
  constexpr std::string_view kVersion = "repositoryformatversion";
  for (std::size_t at = text.find(kVersion); at != std::string::npos; at = text.find(kVersion, at + 1)) {
    std::size_t value = text.find_first_not_of(" \t", at + kVersion.size());
    if (value == std::string::npos || text[value] != '=') return false;
    value = text.find_first_not_of(" \t", value + 1);
    if (value == std::string::npos || (text[value] != '0' && text[value] != '1')) return false;
    const std::size_t after = value + 1;
    if (after < text.size() && text.find_first_not_of(" \t\r\n", after) == after) return false;
  }
  return true;
}

std::optional<std::string> real_folder(std::string_view path) {
  const std::string terminated(path);
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(terminated.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  std::string folder = resolved.get();
  if (folder.empty() || folder == "/") return std::nullopt;
  return folder + "/";
}

}  // namespace

std::optional<RepositoryState> repository_state_from_files(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos || !is_valid_utf8(path)) return std::nullopt;
  const auto top = real_folder(path);
  if (!top || !is_folder(*top)) return std::nullopt;
  // libgit2 looks for ".git" first, then at the folder itself.
  std::string folder = *top + ".git";
  struct stat dot_git {};
  if (lstat(folder.c_str(), &dot_git) == 0) {
    if (!S_ISDIR(dot_git.st_mode)) return std::nullopt;  // a link or a file pointing elsewhere
    folder += "/";
    if (!is_repository_folder(folder) || !owned_here(*top)) return std::nullopt;
  } else if (errno == ENOENT) {
    folder = *top;
    // A ".git" folder named itself: libgit2 also checks who owns the work
    // tree around it.
    if (folder.ends_with("/.git/") && !owned_here(folder.substr(0, folder.size() - 5))) return std::nullopt;
  } else {
    return std::nullopt;
  }
  struct stat info {};
  if (!is_repository_folder(folder) || !owned_here(folder) || lstat((folder + "commondir").c_str(), &info) == 0 ||
      !plain_configuration(folder))
    return std::nullopt;
  // HEAD names a commit, or a branch that names one.
  if (!is_regular(folder + "HEAD", info)) return std::nullopt;
  const auto content = read_file(folder + "HEAD");
  if (!content) return std::nullopt;
  const auto line = single_line(*content);
  if (!line) return std::nullopt;
  std::optional<git_oid> head;
  if (line->starts_with(kSymbolicPrefix)) {
    const std::string_view branch = line->substr(kSymbolicPrefix.size());
    if (!is_plain_ref_name(branch)) return std::nullopt;
    head = branch_tip(folder, branch);
  } else {
    head = object_name(*line);
  }
  if (!head) return std::nullopt;
  auto state = repository_state_of(folder, *head, folder);
  if (!state) return std::nullopt;
  return std::move(*state);
}

}  // namespace tallyra
