#include "history/cache/index_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "history/cache/index_codec.h"
#include "history/git/fingerprint.h"

namespace tallyra {
namespace {

constexpr const char* kEntrySuffix = ".idx";
constexpr const char* kTemporaryMark = ".tmp.";
constexpr std::time_t kStaleTemporarySeconds = 3600;

constexpr const char* kEntriesFolder = "history";
constexpr std::size_t kEntryStemSize = 16;  // hexadecimal digits of the fingerprint

// A descriptor closed with its owner.
class Folder {
 public:
  explicit Folder(int fd = -1) : fd_(fd) {}
  Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Folder& operator=(Folder&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool make_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0 || !make_folder(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The folder `name` in `parent`, when it is a real folder (not a link) owned
// by this user: a link or someone else's folder in its place would have the
// cache write, read and delete files where it should not. Created first when
// asked to.
Folder open_own_folder(int parent, const char* name, bool create) {
  if (create && mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return Folder();
  Folder folder(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!folder || fstat(folder.get(), &info) != 0 || info.st_uid != geteuid()) return Folder();
  return folder;
}

// The entries folder below `folder` (the program's cache folder, whose parent
// is the user's cache folder and may be anything the user made it).
Folder open_entries(const std::string& folder, bool create) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) return Folder();
  const std::string parent_path = slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return Folder();
  if (create && !make_folder(parent_path)) return Folder();
  Folder parent(open(parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent) return Folder();
  Folder own = open_own_folder(parent.get(), name.c_str(), create);
  if (!own) return Folder();
  return open_own_folder(own.get(), kEntriesFolder, create);
}

std::string entry_name(const std::string& key) {
  Fingerprint print;
  print.add(std::string_view(key));
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(print.value()));
  return std::string(name) + kEntrySuffix;
}

bool all_of(std::string_view text, const char* allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

// Names this program gives: "<16 hex digits>.idx" for an entry and
// "<entry>.tmp.<pid>.<serial>" for a file being written.
bool is_entry_name(std::string_view name) {
  return name.size() == kEntryStemSize + std::strlen(kEntrySuffix) && name.ends_with(kEntrySuffix) &&
         all_of(name.substr(0, kEntryStemSize), "0123456789abcdef");
}

bool is_temporary_name(std::string_view name) {
  const auto mark = name.find(kTemporaryMark);
  if (mark == std::string_view::npos || !is_entry_name(name.substr(0, mark))) return false;
  const std::string_view numbers = name.substr(mark + std::strlen(kTemporaryMark));
  const auto dot = numbers.find('.');
  return dot != std::string_view::npos && all_of(numbers.substr(0, dot), "0123456789") &&
         all_of(numbers.substr(dot + 1), "0123456789");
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

// A file's bytes, read into memory that is not cleared first: an entry can
// be megabytes, and a warm call reads it whole.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

std::optional<FileBytes> read_all(int folder, const std::string& name, std::uint64_t limit) {
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<FileBytes> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= limit) {
    FileBytes content{std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(info.st_size)),
                      static_cast<std::size_t>(info.st_size)};
    std::size_t done = 0;
    while (done < content.size) {
      const ssize_t got = read(fd, content.data.get() + done, content.size - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    if (done == content.size) bytes = std::move(content);
  }
  close(fd);
  return bytes;
}

// True when the file begins as the entries this program writes do.
bool written_here(int folder, const std::string& name) {
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char head[16];
  const ssize_t got = read(fd, head, sizeof head);
  close(fd);
  return got > 0 && begins_like_an_index(std::string_view(head, static_cast<std::size_t>(got)));
}

// Fills `bytes` from the start of the file; false when it is shorter.
bool read_at_start(int fd, std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

struct Entry {
  std::string name;
  std::timespec used;
  std::uint64_t size;
};

// Removes the entries used least recently until the rest fit in `limit`,
// and temporary files left by writers that stopped half-way. Only files this
// program names and writes are ever removed: regular files of this user with
// an entry's or a temporary file's name.
void trim(int folder, std::uint64_t limit) {
  const int listing = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return;
  }
  std::vector<Entry> entries;
  std::uint64_t total = 0;
  const std::time_t now = std::time(nullptr);
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    const bool entry = is_entry_name(name);
    if (!entry && !is_temporary_name(name)) continue;
    struct stat info {};
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid())
      continue;
    if (!entry) {
      if (now - info.st_mtim.tv_sec > kStaleTemporarySeconds) unlinkat(folder, name.c_str(), 0);
      continue;
    }
    if (!written_here(folder, name)) continue;
    entries.push_back({name, info.st_mtim, static_cast<std::uint64_t>(info.st_size)});
    total += static_cast<std::uint64_t>(info.st_size);
  }
  closedir(dir);
  if (total <= limit) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec : a.used.tv_nsec < b.used.tv_nsec;
  });
  for (const Entry& entry : entries) {
    if (total <= limit) break;
    if (unlinkat(folder, entry.name.c_str(), 0) == 0) total -= entry.size;
  }
}

}  // namespace

std::string index_file_path(const std::string& folder, const std::string& key) {
  return folder + "/" + kEntriesFolder + "/" + entry_name(key);
}

std::optional<HistoryIndex> load_index(const std::string& folder, const std::string& key, std::uint64_t limit,
                                       unsigned sections) {
  const Folder entries = open_entries(folder, /*create=*/false);
  if (!entries) return std::nullopt;
  const std::string name = entry_name(key);
  auto bytes = read_all(entries.get(), name, limit);
  if (!bytes) return std::nullopt;
  auto index = decode_index(bytes->view(), sections);
  if (!index || index->state.key != key) return std::nullopt;
  utimensat(entries.get(), name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);  // used now: last to go
  return index;
}

std::optional<IndexSummary> load_index_summary(const std::string& folder, const std::string& key) {
  const Folder entries = open_entries(folder, /*create=*/false);
  if (!entries) return std::nullopt;
  const std::string name = entry_name(key);
  const int fd = openat(entries.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<IndexSummary> summary;
  std::string bytes(kIndexHeaderSize, '\0');
  if (read_at_start(fd, bytes)) {
    if (const auto end = summary_end(bytes)) {
      bytes.resize(*end);
      if (read_at_start(fd, bytes)) summary = decode_summary(bytes);
    }
  }
  close(fd);
  if (!summary || summary->state.key != key) return std::nullopt;
  utimensat(entries.get(), name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);  // used now: last to go
  return summary;
}

void save_index(const std::string& folder, const HistoryIndex& index, std::uint64_t limit) {
  const std::string bytes = encode_index(index);
  if (bytes.size() > limit) return;
  const Folder entries = open_entries(folder, /*create=*/true);
  if (!entries) return;
  static std::atomic<unsigned> serial{0};
  const std::string name = entry_name(index.state.key);
  const std::string temporary =
      name + kTemporaryMark + std::to_string(getpid()) + "." + std::to_string(serial.fetch_add(1));
  const int fd = openat(entries.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool written = write_all(fd, bytes);
  if (close(fd) != 0 || !written || renameat(entries.get(), temporary.c_str(), entries.get(), name.c_str()) != 0) {
    unlinkat(entries.get(), temporary.c_str(), 0);
    return;
  }
  trim(entries.get(), limit);
}

}  // namespace tallyra
