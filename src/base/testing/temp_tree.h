#pragma once
// A temporary folder for tests, removed with everything in it at the end.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace tallyra::testing {

class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyra-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    root_ = pattern;
  }
  ~TempTree() {
    // Through descriptors: a tree may be deeper than any path can name.
    remove_below(AT_FDCWD, root_.c_str());
    ::rmdir(root_.c_str());
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::string path(std::string_view relative = "") const {
    return relative.empty() ? root_.string() : (root_ / relative).string();
  }

  // Writes `contents` to the relative path, creating its folders.
  void write(std::string_view relative, std::string_view contents = "") const {
    const auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  // Folders `folder`/d/d/.../d, `depth` deep, built through descriptors (the
  // deep end lies past any path the system takes), with a file "fN.py" of N
  // lines at each depth N that `file_every` divides. Answers the path length
  // of the deepest folder.
  std::size_t deep_chain(std::string_view folder, int depth, int file_every) const {
    mkdir(folder);
    int at = ::open(path(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t length = path(folder).size();
    for (int level = 1; level <= depth && at >= 0; ++level) {
      ::mkdirat(at, "d", 0755);
      const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(at);
      at = next;
      length += 2;
      if (level % file_every == 0 && at >= 0) {
        const std::string name = "f" + std::to_string(level) + ".py";
        const int fd = ::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::string text;
        for (int line = 0; line < level; ++line) text += "x = 1\n";
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
          ADD_FAILURE() << "cannot write " << name;
        if (fd >= 0) ::close(fd);
      }
    }
    if (at < 0)
      ADD_FAILURE() << "cannot build the chain";
    else
      ::close(at);
    return length;
  }

  void mkdir(std::string_view relative) const { std::filesystem::create_directories(root_ / relative); }
  void symlink(std::string_view target, std::string_view relative) const {
    const auto link = root_ / relative;
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(target, link);
  }

 private:
  static void remove_below(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      ::close(fd);
      return;
    }
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view entry_name(entry->d_name);
      if (entry_name == "." || entry_name == "..") continue;
      if (::unlinkat(fd, entry->d_name, 0) == 0) continue;
      remove_below(fd, entry->d_name);
      ::unlinkat(fd, entry->d_name, AT_REMOVEDIR);
    }
    ::closedir(dir);
  }

  std::filesystem::path root_;
};

}  // namespace tallyra::testing
