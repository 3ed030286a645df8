#include "scan/file_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tallyra {
namespace {

Error os_error(int code) { return Error{std::system_category().message(code)}; }

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Status FileBuffer::read(const char* path, const std::function<bool(std::string_view piece)>& consume) {
  // Non-blocking, so that a file swapped for a named pipe since it was listed
  // cannot hold the open; it has no effect on a regular file.
  const Descriptor file{::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return os_error(errno);
  return read_open(file.fd, consume);
}

Status FileBuffer::read_open(int fd, const std::function<bool(std::string_view piece)>& consume) {
  if (!data_) data_ = std::make_unique_for_overwrite<char[]>(kPieceSize);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return os_error(errno);
  if (!S_ISREG(info.st_mode)) return Error{"not a regular file"};
  while (true) {
    const ssize_t count = ::read(fd, data_.get(), kPieceSize);
    if (count > 0) {
      if (!consume(std::string_view(data_.get(), static_cast<std::size_t>(count)))) break;
    } else if (count == 0) {
      break;
    } else if (errno != EINTR) {
      return os_error(errno);
    }
  }
  return ok_status();
}

}  // namespace tallyra
