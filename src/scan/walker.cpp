/*
 * Walks a folder tree with an explicit stack instead of recursion, handing out one file per call
 * of next(). The first call runs start(), which pushes the root's listing; from then on next()
 * takes entries from the top frame, and enter_folder() pushes a new frame for a subfolder, which
 * makes the walk depth-first. All of them share one buffer, path_, which is cut back and extended
 * for each entry. The system calls see it through reach_folder() and reach_path(), which split it
 * at the last anchor.
 */
#include "scan/walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace tallyra {
namespace {

unsigned char type_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return DT_REG;
  if (S_ISDIR(mode)) return DT_DIR;
  if (S_ISLNK(mode)) return DT_LNK;
  return DT_UNKNOWN;
}

// A folder whose path, counted from the nearest open folder above it, is
// longer than this is held open itself, so that every open and stat stays far
// below the system's path limit (PATH_MAX, 4096 bytes with the name).
constexpr std::size_t kAnchorSpan = 1024;

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

Walker::Walker(std::string root, WalkOptions options) : path_(std::move(root)), options_(std::move(options)) {
  // Counts the '/' that joins the root to its first name: "/src" and "/src/" both give 5, so
  // "/src/a.c" has the relative path "a.c".
  relative_start_ = path_.size() + (path_.ends_with('/') ? 0 : 1);
}

Walker::~Walker() {
  for (const Anchor& anchor : anchors_) ::close(anchor.fd);
}

int Walker::reach_folder() const { return anchors_.empty() ? AT_FDCWD : anchors_.back().fd; }

const char* Walker::reach_path() const {
  return anchors_.empty() ? path_.c_str() : path_.c_str() + anchors_.back().length + 1;
}

// On failure the stack stays empty, so next() answers false at once. stat() follows links, which
// is why a root that is a link is followed.
void Walker::start() {
  started_ = true;
  struct stat info {};
  if (path_.empty() || stat(path_.c_str(), &info) != 0) return;
  if (S_ISREG(info.st_mode)) {
    root_is_file_ = true;
    return;
  }
  if (!S_ISDIR(info.st_mode)) return;
  enter_folder(options_.ignore_files ? chain_above(path_) : nullptr, 0);
}

bool Walker::enter_folder(const IgnoreChain& parent_chain, std::size_t offset) {
  const int fd = ::openat(reach_folder(), reach_path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // From here closedir() also closes fd, on every way out, so a folder waiting on the stack holds
  // no descriptor unless it is anchored.
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
  if (!dir) {
    ::close(fd);
    return false;
  }
  Frame frame;
  if (options_.follow_links) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    // Covers link loops too: every folder above this one was walked.
    if (!walked_folders_.insert({info.st_dev, info.st_ino}).second) return false;
  }
  FolderMarkers markers;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    markers.note(name);
    // Names sit end to end in one string: "a.c" and "lib" get offsets 0 and 3.
    frame.entries.push_back(
        {static_cast<std::uint32_t>(frame.names.size()), static_cast<std::uint32_t>(name.size()), entry->d_type});
    frame.names.append(name);
  }
  frame.path_length = path_.size();
  // A deep folder's ignore files are read through its open descriptor.
  const bool deep = path_.size() >= kAnchorSpan;
  if (options_.ignore_files)
    frame.chain =
        extend_ignore_chain(parent_chain, deep ? "/proc/self/fd/" + std::to_string(fd) : path_, markers, offset);
  const std::size_t reach_start = anchors_.empty() ? 0 : anchors_.back().length + 1;
  // With no anchor yet, a path of 1030 bytes is anchored; the next anchor then comes once path_
  // exceeds 1031 + 1024 bytes. The descriptor is duplicated because fd itself closes when this
  // function returns.
  if (path_.size() - reach_start > kAnchorSpan) {
    const int anchor = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (anchor < 0) return false;
    anchors_.push_back({anchor, path_.size()});
    frame.anchored = true;
  }
  stack_.push_back(std::move(frame));
  return true;
}

bool Walker::next(WalkedFile& file) {
  if (!started_) {
    start();
    if (root_is_file_) {
      file = {path_, std::string_view(path_).substr(path_.size()), AT_FDCWD, path_.c_str()};
      return true;
    }
  }
  while (!stack_.empty()) {
    Frame& frame = stack_.back();
    if (frame.next == frame.entries.size()) {
      if (frame.anchored) {
        ::close(anchors_.back().fd);
        anchors_.pop_back();
      }
      stack_.pop_back();
      continue;
    }
    const Entry entry = frame.entries[frame.next++];
    // path_ may still hold a name from deep inside the previous sibling, so it is cut back to this
    // folder first.
    path_.resize(frame.path_length);
    if (!path_.ends_with('/')) path_ += '/';
    path_.append(frame.names, entry.name_offset, entry.name_length);

    unsigned char type = entry.type;
    struct stat info {};
    if (type == DT_UNKNOWN) {  // file systems that do not report types
      if (fstatat(reach_folder(), reach_path(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = type_of_mode(info.st_mode);
    }
    if (type == DT_LNK) {
      if (!options_.follow_links) continue;
      if (fstatat(reach_folder(), reach_path(), &info, 0) != 0) continue;  // a broken link
      type = type_of_mode(info.st_mode);
    }
    if (type != DT_DIR && type != DT_REG) continue;

    const std::string_view relative = std::string_view(path_).substr(relative_start_);
    const bool is_dir = type == DT_DIR;
    if (match_ignore_chain(frame.chain.get(), relative, is_dir, scratch_).is_ignore()) continue;
    if (!is_dir) {
      file = {path_, relative, reach_folder(), reach_path()};
      return true;
    }
    if (options_.prune_folder && options_.prune_folder(relative)) continue;
    const IgnoreChain chain = frame.chain;  // `frame` moves when the stack grows
    // The offset is where names inside this folder begin in a relative path: 4 for "a/b". If
    // entering fails, nothing was pushed and the loop goes on with the next sibling.
    enter_folder(chain, relative.size() + 1);
  }
  return false;
}

}  // namespace tallyra
