#pragma once
// Whole-file reads into one buffer reused from file to file, so that a thread
// reading many files allocates only when a file is larger than any before it.
// One buffer per thread; not thread-safe.
#include <cstddef>
#include <memory>
#include <string_view>

#include "main/result.h"

namespace tallyra {

class FileBuffer {
 public:
  // Reads the whole file at `path` (open, read to the end, close). The view
  // stays valid until the next read. Fails with the operating system's text.
  Result<std::string_view> read(const char* path);

 private:
  void grow(std::size_t used);

  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
};

}  // namespace tallyra
