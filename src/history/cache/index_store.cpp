#include "history/cache/index_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "history/cache/index_codec.h"
#include "history/git/fingerprint.h"

namespace tallyra {
namespace {

constexpr const char* kEntrySuffix = ".idx";
constexpr const char* kTemporaryMark = ".tmp.";
constexpr std::time_t kStaleTemporarySeconds = 3600;

std::string entries_folder(const std::string& folder) { return folder + "/history"; }

bool make_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0 || !make_folder(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

std::optional<std::string> read_all(const std::string& path, std::uint64_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= limit) {
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t got = read(fd, content.data() + done, content.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    if (done == content.size()) bytes = std::move(content);
  }
  close(fd);
  return bytes;
}

struct Entry {
  std::string path;
  std::timespec used;
  std::uint64_t size;
};

// Removes the entries used least recently until the rest fit in `limit`,
// and temporary files left by writers that stopped half-way.
void trim(const std::string& folder, std::uint64_t limit) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<Entry> entries;
  std::uint64_t total = 0;
  const std::time_t now = std::time(nullptr);
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (name.find(kTemporaryMark) != std::string::npos) {
      if (now - info.st_mtim.tv_sec > kStaleTemporarySeconds) unlink(path.c_str());
      continue;
    }
    if (!name.ends_with(kEntrySuffix)) continue;
    entries.push_back({path, info.st_mtim, static_cast<std::uint64_t>(info.st_size)});
    total += static_cast<std::uint64_t>(info.st_size);
  }
  closedir(dir);
  if (total <= limit) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec : a.used.tv_nsec < b.used.tv_nsec;
  });
  for (const Entry& entry : entries) {
    if (total <= limit) break;
    if (unlink(entry.path.c_str()) == 0) total -= entry.size;
  }
}

}  // namespace

std::string index_file_path(const std::string& folder, const std::string& key) {
  Fingerprint print;
  print.add(std::string_view(key));
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(print.value()));
  return entries_folder(folder) + "/" + name + kEntrySuffix;
}

std::optional<HistoryIndex> load_index(const std::string& folder, const std::string& key, std::uint64_t limit) {
  const std::string path = index_file_path(folder, key);
  auto bytes = read_all(path, limit);
  if (!bytes) return std::nullopt;
  auto index = decode_index(*bytes);
  if (!index || index->state.key != key) return std::nullopt;
  utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);  // used now: last to go
  return index;
}

void save_index(const std::string& folder, const HistoryIndex& index, std::uint64_t limit) {
  const std::string entries = entries_folder(folder);
  if (!make_folder(entries)) return;
  const std::string bytes = encode_index(index);
  if (bytes.size() > limit) return;
  static std::atomic<unsigned> serial{0};
  const std::string path = index_file_path(folder, index.state.key);
  const std::string temporary =
      path + kTemporaryMark + std::to_string(getpid()) + "." + std::to_string(serial.fetch_add(1));
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool written = write_all(fd, bytes);
  if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return;
  }
  trim(entries, limit);
}

}  // namespace tallyra
