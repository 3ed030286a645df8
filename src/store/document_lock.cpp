#include "store/document_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <system_error>

namespace tallyra {
namespace {

namespace fs = std::filesystem;

// One mutex per document path, created on first use and kept for the life of
// the process (there are three documents per configuration directory).
std::mutex& thread_mutex_of(const fs::path& document) {
  static std::mutex registry_guard;
  static std::map<std::string, std::mutex> registry;
  std::lock_guard guard(registry_guard);
  return registry[document.string()];
}

fs::path lock_file_of(const fs::path& document) {
  return document.parent_path() / ("." + document.filename().string() + ".lock");
}

}  // namespace

DocumentLock::DocumentLock(std::unique_lock<std::mutex> thread_lock, int lock_file)
    : thread_lock_(std::move(thread_lock)), lock_file_(lock_file) {}

DocumentLock::DocumentLock(DocumentLock&& other) noexcept
    : thread_lock_(std::move(other.thread_lock_)), lock_file_(other.lock_file_) {
  other.lock_file_ = -1;
}

DocumentLock::~DocumentLock() {
  // Closing the file releases the flock before the mutex lets the next
  // thread of this process in.
  if (lock_file_ >= 0) ::close(lock_file_);
}

Result<DocumentLock> lock_document(const fs::path& document) {
  std::unique_lock thread_lock(thread_mutex_of(document));
  const fs::path lock_path = lock_file_of(document);
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno_error(errno);
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int code = errno;
    ::close(fd);
    return errno_error(code);
  }
  return DocumentLock(std::move(thread_lock), fd);
}

}  // namespace tallyra
