/*
 * Gives a file's current bytes a second name, so that replacing the file later does not lose them.
 * keep_copy builds a name from path, label and local time and hands it to keep_under, which tries
 * a hard link and falls back to copy_new. All helpers report an errno value, and EEXIST is the one
 * code that makes keep_copy try another name.
 */
#include "store/kept_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

namespace tallyra {
namespace {

namespace fs = std::filesystem;

std::string local_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Copies `from` into a new file `to`, refusing to replace one that exists.
// Answers 0 or the errno of the first failure.
int copy_new(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return errno;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    // Saved before close, which may itself change errno.
    const int code = errno;
    ::close(in);
    return code;
  }
  int failure = 0;
  char buffer[65536];
  while (failure == 0) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = errno;
    if (got <= 0) break;
    for (ssize_t done = 0; done < got && failure == 0;) {
      const ssize_t wrote = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (wrote < 0 && errno != EINTR) failure = errno;
      // A short write only advances `done`; the loop then sends the rest of the buffer.
      if (wrote > 0) done += wrote;
    }
  }
  if (failure == 0 && ::fsync(out) != 0) failure = errno;
  ::close(in);
  if (::close(out) != 0 && failure == 0) failure = errno;
  // Removes a partial copy, so that no truncated file stays under a name that promises the whole
  // bytes.
  if (failure != 0) ::unlink(to.c_str());
  return failure;
}

// Links, or copies where the file system has no links; EEXIST when the name
// is taken.
int keep_under(const fs::path& path, const fs::path& name) {
  // Both names now share one inode: the kept bytes last because the store swaps in a new file by
  // rename instead of writing into this one.
  if (::link(path.c_str(), name.c_str()) == 0) return 0;
  const int code = errno;
  if (code != EPERM && code != EXDEV && code != EMLINK && code != ENOTSUP) return code;
  return copy_new(path, name);
}

}  // namespace

Result<fs::path> keep_copy(const fs::path& path, std::string_view label) {
  const std::string base = path.string() + "." + std::string(label) + "-" + local_stamp();
  for (int attempt = 1; attempt < 1000; ++attempt) {
    // Attempt 1 uses the bare name, attempt 2 appends "-2", and attempt 999 is the last before
    // EEXIST is answered.
    const fs::path name = attempt == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
    const int code = keep_under(path, name);
    if (code == 0) return name;
    if (code != EEXIST) return errno_error(code);
  }
  return errno_error(EEXIST);
}

}  // namespace tallyra
