#include "store/document_file.h"

#include "text/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <shared_mutex>
#include <system_error>

namespace tallyra {
namespace {

namespace fs = std::filesystem;

// Closes a descriptor on every path out of a function.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error close gives: a delayed write error
  // surfaces here on some file systems.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Unique within the folder: the process id tells processes apart, the counter
// the saves of one process.
fs::path temporary_name(const fs::path& path) {
  static std::atomic<unsigned long> counter{0};
  return path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                               std::to_string(counter.fetch_add(1)));
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return ok_status();
}

Status write_temporary(const fs::path& temporary, std::string_view bytes) {
  FileHandle file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.get() < 0) return errno_error(errno);
  if (auto written = write_all(file.get(), bytes); !written) return written;
  if (::fsync(file.get()) != 0) return errno_error(errno);
  if (file.close() != 0) return errno_error(errno);
  return ok_status();
}

// Makes a finished rename durable. A folder that cannot be opened or flushed
// does not undo the replacement, which readers already see.
void flush_folder(const fs::path& folder) {
  FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

Result<std::string> read_text_file(const fs::path& path) {
  // Not blocking: a named pipe in the document's place must not hold the open.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return errno_error(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return errno_error(errno);
  if (!S_ISREG(info.st_mode)) return Error{"not a regular file"};
  const Error too_large{"larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB"};
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxDocumentBytes) return too_large;
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno);
    }
    if (got == 0) break;
    if (text.size() + static_cast<size_t>(got) > kMaxDocumentBytes) return too_large;  // it grew meanwhile
    text.append(buffer, static_cast<size_t>(got));
  }
  if (!is_valid_utf8(text)) return Error{"stream did not contain valid UTF-8"};
  return text;
}

namespace {

// Replacements hold it shared; stopping them takes it whole.
std::shared_mutex& replacements() {
  static std::shared_mutex gate;
  return gate;
}

}  // namespace

Status replace_file(const fs::path& path, std::string_view bytes) {
  std::shared_lock running(replacements());
  const fs::path temporary = temporary_name(path);
  auto written = write_temporary(temporary, bytes);
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = errno_error(errno);
  if (!written) {
    ::unlink(temporary.c_str());
    return written;
  }
  flush_folder(path.parent_path());
  return ok_status();
}

void stop_file_replacements() {
  // Never released: the process ends next.
  replacements().lock();
}

}  // namespace tallyra
