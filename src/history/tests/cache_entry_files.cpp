/*
 * Small helpers that set the cache folder, find a repository's git folder, and read or replace
 * whole files byte for byte.
 */
#include "history/tests/cache_entry_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "history/git/repository.h"

namespace tallyra::testing {

HistoryOptions cached_in(const std::string& folder) {
  HistoryOptions options;
  options.cache_folder = folder;
  return options;
}

std::string git_folder(const std::string& path) {
  auto repo = open_repository(path);
  EXPECT_TRUE(repo.ok());
  return repo ? git_repository_path(repo->get()) : "";
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are flushed before
  // returning.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace tallyra::testing
