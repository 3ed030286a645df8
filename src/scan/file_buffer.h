#pragma once
// Reads files piece by piece into one buffer of fixed size, reused from file to
// file: a thread reading many files allocates once, and a file of any size is
// read in the same bounded memory. One buffer per thread; not thread-safe.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "base/result.h"

namespace tallyra {

class FileBuffer {
 public:
  // Bytes handed over at a time (the last piece of a file may be shorter).
  static constexpr std::size_t kPieceSize = 256 * 1024;

  // Reads the file at `path` from its start to its end (open, read, close),
  // handing each piece to `consume` in order; `consume` answers false to stop
  // early. A piece is valid only during its call. Refuses anything but a
  // regular file: a named pipe or a device could block or never end. Fails
  // with the operating system's text.
  Status read(const char* path, const std::function<bool(std::string_view piece)>& consume);
  // The same for a file already open (for reading, non-blocking); `fd` stays
  // open.
  Status read_open(int fd, const std::function<bool(std::string_view piece)>& consume);

 private:
  std::unique_ptr<char[]> data_;
};

}  // namespace tallyra
