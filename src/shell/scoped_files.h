#pragma once
// File operations confined to the scope by the kernel, not by a check made
// before them: the path is opened from a descriptor of the allowed folder with
// openat2(RESOLVE_BENEATH), so a folder swapped for a symbolic link between
// the scope's check and the operation cannot lead the operation outside.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tallyra {

// A file descriptor closed with its owner.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
  int get() const { return fd_; }
  int release();

 private:
  int fd_ = -1;
};

// An allowed path as the scope found it: a descriptor of the folder it lies
// beneath (O_PATH, opened without following any link) and the rest of the
// path below that folder, every link of which the kernel resolves again,
// without leaving the folder, at each use. A file allowed on its own (picked
// in a dialog) is held as its folder and its name, and no link is followed.
struct ScopedPath {
  FileDescriptor base;
  std::string rest;       // relative; "." for the folder itself
  bool no_links = false;  // follow no symbolic link at all
};

// An opened descriptor, or the errno of the failure. EXDEV (and ELOOP where
// no link may be followed) means that resolving the path would have left the
// allowed folder.
struct Opened {
  FileDescriptor fd;
  int error = 0;
};

// Opens the scoped path with open(2) `flags` (O_CLOEXEC is added) and `mode`
// for a created file.
Opened open_scoped(const ScopedPath& path, int flags, mode_t mode = 0);

// Creates the folder the scoped path names, and when `recursive` every
// missing folder on the way, each in the folder opened just before and
// followed by no link. Answers 0 or the errno, as Opened does.
int make_scoped_folders(const ScopedPath& path, bool recursive);

// True when `error` says the path would have led out of its folder.
bool left_the_scope(const ScopedPath& path, int error);

}  // namespace tallyra
