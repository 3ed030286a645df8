/*
 * Gives a test its own uniquely named folder for the lifetime of one object, plus helpers that
 * write and read whole files in binary mode, so that bytes come back unchanged.
 */
#pragma once
// A temporary folder standing in for the user's home, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tallyra::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyra-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    // Resolves symbolic links in the temporary folder's own path, so that tests can compare it
    // with paths the code under test has resolved.
    path_ = std::filesystem::canonical(path_);
  }
  ~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tallyra::testing
