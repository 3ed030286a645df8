#include "shell/shell_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "text/utf8.h"
#include "shell/base64.h"
#include "shell/launcher.h"

namespace tallyra {
namespace {
namespace fs = std::filesystem;

Result<std::string> string_param(const ShellRequest& request, std::string_view key) {
  auto it = request.params.find(key);
  if (it == request.params.end() || !it->is_string())
    return Error{request.op + ": \"" + std::string(key) + "\" must be a string"};
  return it->get<std::string>();
}

Error os_failure(const ShellRequest& request, std::string_view cause) {
  return Error{request.op + " failed: " + std::string(cause)};
}

Result<ScopedPath> scoped_path(const ShellEnv& env, const ShellRequest& request) {
  auto path = string_param(request, "path");
  if (!path) return Error{path.error()};
  return env.scope->locate(request.op, *path);
}

// The failure of a scoped open: a refusal when the path led out of its
// folder meanwhile (a folder swapped for a link), else the system's reason.
Error scoped_failure(const ShellRequest& request, const ScopedPath& path, int code) {
  if (left_the_scope(path, code)) {
    const auto shown = request.params.find("path");
    return Error{request.op + " not allowed: path '" + shown->get<std::string>() +
                 "' is outside the file-system scope"};
  }
  return os_failure(request, std::strerror(code));
}

// The read operations answer with the whole file as one JSON string (base64
// for bytes) that travels to the page: past this size a call would hold
// several copies of a file of any size in memory.
constexpr off_t kMaxReadBytes = 64 << 20;

// Only regular files are read or written: opening a named pipe waits for its
// other end, and a device can block or never end, either of which would hold
// a worker for ever. Opening without blocking lets this check run first; it
// answers the file's size.
Result<off_t> check_regular(const ShellRequest& request, int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return os_failure(request, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return os_failure(request, "is a directory");
  if (!S_ISREG(info.st_mode)) return os_failure(request, "not a regular file");
  return info.st_size;
}

// A write replaces the file unless the call says "append": true, which adds to
// its end; a long text goes to disk as one replacing write and then appends.
Result<bool> append_param(const ShellRequest& request) {
  auto it = request.params.find("append");
  if (it == request.params.end()) return false;
  if (!it->is_boolean()) return Error{request.op + ": \"append\" must be a boolean"};
  return it->get<bool>();
}

Answer write_file(const ShellRequest& request, const ScopedPath& path, std::string_view contents, bool append) {
  const Opened file = open_scoped(path, O_WRONLY | O_CREAT | O_NONBLOCK | (append ? O_APPEND : 0), 0666);
  if (file.error) {
    // A named pipe without a reader refuses a non-blocking open.
    if (file.error == ENXIO) return os_failure(request, "not a regular file");
    return scoped_failure(request, path, file.error);
  }
  if (auto regular = check_regular(request, file.fd.get()); !regular) return Error{regular.error()};
  if (!append && ::ftruncate(file.fd.get(), 0) != 0) return os_failure(request, std::strerror(errno));
  while (!contents.empty()) {
    const ssize_t written = ::write(file.fd.get(), contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_failure(request, std::strerror(errno));
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return Json(nullptr);
}

Result<std::string> read_file(const ShellRequest& request, const ScopedPath& path) {
  const Opened file = open_scoped(path, O_RDONLY | O_NONBLOCK);
  if (file.error) return scoped_failure(request, path, file.error);
  auto size = check_regular(request, file.fd.get());
  if (!size) return Error{size.error()};
  const Error too_large = os_failure(request, "larger than " + std::to_string(kMaxReadBytes >> 20) + " MiB");
  if (*size > kMaxReadBytes) return too_large;
  std::string contents;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(file.fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_failure(request, std::strerror(errno));
    }
    if (got == 0) break;
    // Checked as it grows, since the file may grow while it is read.
    if (static_cast<off_t>(contents.size()) + got > kMaxReadBytes) return too_large;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  return contents;
}

struct ListedEntry {
  std::string name;
  unsigned char type;  // DT_* of the entry itself, never of what a link points at
};

Answer read_dir(const ShellRequest& request, const ScopedPath& path) {
  Opened folder = open_scoped(path, O_RDONLY | O_DIRECTORY);
  if (folder.error) return scoped_failure(request, path, folder.error);
  DIR* dir = ::fdopendir(folder.fd.get());
  if (!dir) return os_failure(request, std::strerror(errno));
  folder.fd.release();  // now closed by closedir
  std::vector<ListedEntry> entries;
  errno = 0;
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = item->d_type;
    if (type == DT_UNKNOWN) {
      struct stat info {};
      if (::fstatat(::dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : S_ISLNK(info.st_mode) ? DT_LNK : DT_UNKNOWN;
    }
    entries.push_back({name, type});
  }
  const int code = errno;
  ::closedir(dir);
  if (code != 0) return os_failure(request, std::strerror(code));
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  Json listing = Json::array();
  for (const auto& entry : entries) {
    // A name that is not UTF-8 cannot travel as a JSON string, and a name
    // changed on the way would name another file.
    if (!is_valid_utf8(entry.name)) return os_failure(request, "a name in the folder is not valid UTF-8");
    listing.push_back({{"name", entry.name},
                       {"isDirectory", entry.type == DT_DIR},
                       {"isFile", entry.type == DT_REG},
                       {"isSymlink", entry.type == DT_LNK}});
  }
  return listing;
}

Answer make_dir(const ShellRequest& request, const ScopedPath& path) {
  auto recursive = request.params.find("recursive");
  const bool all = recursive != request.params.end() && recursive->is_boolean() && recursive->get<bool>();
  if (const int code = make_scoped_folders(path, all); code != 0) return scoped_failure(request, path, code);
  return Json(nullptr);
}

// Browser mode offers only what the page calls there, which is nothing but
// the host's description: folders are typed into a path field and saves are
// browser downloads. Reading, listing or creating files below the home
// folder, opening targets and starting programs would serve no view and only
// widen what a stolen token opens.
bool browser_offers(std::string_view op) { return op == "host.info"; }

}  // namespace

bool is_window_op(std::string_view op) {
  return op == "dialog.open_folder" || op == "dialog.save" || op == "window.state";
}

Answer run_shell_op(const ShellEnv& env, const ShellRequest& request) {
  const std::string& op = request.op;
  if (env.mode == HostMode::browser && !browser_offers(op)) return Error{op + " is not available in browser mode"};

  if (op == "host.info") return Json{{"mode", env.mode == HostMode::window ? "window" : "browser"}};

  if (op == "opener.open") {
    auto target = string_param(request, "target");
    if (!target) return Error{target.error()};
    if (!open_target_allowed(*target))
      return Error{"opener.open not allowed: target '" + *target + "' does not match the open scope"};
    auto opened = open_with_system(*target);
    if (!opened) return os_failure(request, opened.error());
    return Json(nullptr);
  }

  if (op == "process.spawn") {
    auto name = string_param(request, "program");
    if (!name) return Error{name.error()};
    auto args = request.params.find("args");
    auto executable = allowed_program(*name, args == request.params.end() ? Json(nullptr) : *args);
    if (!executable) return Error{executable.error()};
    auto started = start_program(*executable);
    if (!started) return os_failure(request, started.error());
    return Json(nullptr);
  }

  const bool is_fs = op == "fs.write_text" || op == "fs.write_bytes" || op == "fs.read_text" ||
                     op == "fs.read_bytes" || op == "fs.read_dir" || op == "fs.mkdir";
  if (!is_fs) return Error{"operation " + op + " not allowed"};

  // Parameters are checked before the scope so that a malformed call never
  // touches the file system.
  std::string contents;
  bool append = false;
  if (op == "fs.write_text" || op == "fs.write_bytes") {
    auto appending = append_param(request);
    if (!appending) return Error{appending.error()};
    append = *appending;
  }
  if (op == "fs.write_text") {
    auto text = string_param(request, "contents");
    if (!text) return Error{text.error()};
    contents = std::move(*text);
  } else if (op == "fs.write_bytes") {
    auto encoded = string_param(request, "base64");
    if (!encoded) return Error{encoded.error()};
    auto bytes = base64_decode(*encoded);
    if (!bytes) return Error{op + ": " + bytes.error()};
    contents = std::move(*bytes);
  }
  auto path = scoped_path(env, request);
  if (!path) return Error{path.error()};

  if (op == "fs.write_text" || op == "fs.write_bytes") return write_file(request, *path, contents, append);
  if (op == "fs.read_dir") return read_dir(request, *path);
  if (op == "fs.mkdir") return make_dir(request, *path);
  auto read = read_file(request, *path);
  if (!read) return Error{read.error()};
  if (op == "fs.read_bytes") return Json(base64_encode(*read));
  if (!is_valid_utf8(*read)) return os_failure(request, "the file is not valid UTF-8 text");
  return Json(std::move(*read));
}

}  // namespace tallyra
