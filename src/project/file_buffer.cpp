#include "project/file_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tallyra {
namespace {

constexpr std::size_t kInitialCapacity = 256 * 1024;
// A buffer grown past this for one large file is given back before the next
// read, so that one huge file does not pin its size for the rest of a scan.
constexpr std::size_t kKeptCapacity = 16 * 1024 * 1024;

Error os_error(int code) { return Error{std::system_category().message(code)}; }

}  // namespace

void FileBuffer::grow(std::size_t used) {
  const std::size_t capacity = capacity_ == 0 ? kInitialCapacity : capacity_ * 2;
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (used > 0) std::memcpy(data.get(), data_.get(), used);
  data_ = std::move(data);
  capacity_ = capacity;
}

Result<std::string_view> FileBuffer::read(const char* path) {
  if (capacity_ > kKeptCapacity) {
    data_.reset();
    capacity_ = 0;
  }
  if (capacity_ == 0) grow(0);

  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return os_error(errno);
  std::size_t size = 0;
  while (true) {
    if (size == capacity_) grow(size);
    const ssize_t count = ::read(fd, data_.get() + size, capacity_ - size);
    if (count > 0) {
      size += static_cast<std::size_t>(count);
    } else if (count == 0) {
      break;
    } else if (errno != EINTR) {
      const int code = errno;
      ::close(fd);
      return os_error(code);
    }
  }
  ::close(fd);
  return std::string_view(data_.get(), size);
}

}  // namespace tallyra
