#include "shell/scoped_files.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace tallyra {
namespace {

namespace fs = std::filesystem;

int openat2_call(int folder, const char* path, int flags, mode_t mode, std::uint64_t resolve) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = resolve;
  for (;;) {
    const long fd = ::syscall(SYS_openat2, folder, path, &how, sizeof how);
    // EAGAIN: a rename elsewhere raced the lookup; the kernel asks to retry.
    if (fd < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return static_cast<int>(fd);
  }
}

std::uint64_t resolve_flags(const ScopedPath& path) {
  std::uint64_t resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  if (path.no_links) resolve |= RESOLVE_NO_SYMLINKS;
  return resolve;
}

Opened opened(int fd) {
  if (fd < 0) return {FileDescriptor(), errno};
  return {FileDescriptor(fd), 0};
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Opened open_scoped(const ScopedPath& path, int flags, mode_t mode) {
  return opened(openat2_call(path.base.get(), path.rest.c_str(), flags, mode, resolve_flags(path)));
}

int make_scoped_folders(const ScopedPath& path, bool recursive) {
  const fs::path rest(path.rest);
  std::vector<std::string> names;
  for (const auto& part : rest) {
    if (!part.empty() && part != ".") names.push_back(part.string());
  }
  if (names.empty()) return EEXIST;  // the allowed folder itself
  // Without `recursive`, the folders on the way must exist: they are opened
  // as the scoped path's links allow; with it, each is created or opened in
  // turn and no link is followed.
  Opened folder;
  if (recursive) {
    folder = opened(::fcntl(path.base.get(), F_DUPFD_CLOEXEC, 0));
  } else {
    const ScopedPath parent{FileDescriptor(::fcntl(path.base.get(), F_DUPFD_CLOEXEC, 0)),
                            rest.parent_path().empty() ? "." : rest.parent_path().string(), path.no_links};
    if (parent.base.get() < 0) return errno;
    folder = open_scoped(parent, O_PATH | O_DIRECTORY);
    names.erase(names.begin(), names.end() - 1);
  }
  if (folder.error) return folder.error;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    if (::mkdirat(folder.fd.get(), names[i].c_str(), 0777) != 0) {
      // An existing folder on the way is fine; the one asked for must be new
      // unless `recursive` says otherwise.
      if (errno != EEXIST || (last && !recursive)) return errno;
      struct stat info {};
      if (last &&
          (::fstatat(folder.fd.get(), names[i].c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)))
        return EEXIST;
    }
    if (last) break;
    Opened next = opened(openat2_call(folder.fd.get(), names[i].c_str(), O_PATH | O_DIRECTORY, 0,
                                      RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS));
    if (next.error) return next.error;
    folder = std::move(next);
  }
  return 0;
}

bool left_the_scope(const ScopedPath& path, int error) { return error == EXDEV || (path.no_links && error == ELOOP); }

}  // namespace tallyra
