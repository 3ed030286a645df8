#include "shell/shell_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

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

Result<fs::path> scoped_path(const ShellEnv& env, const ShellRequest& request) {
  auto path = string_param(request, "path");
  if (!path) return Error{path.error()};
  return env.scope->check(request.op, *path);
}

// The read operations answer with the whole file as one JSON string (base64
// for bytes) that travels to the page: past this size a call would hold
// several copies of a file of any size in memory.
constexpr off_t kMaxReadBytes = 64 << 20;

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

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

Answer write_file(const ShellRequest& request, const fs::path& path, std::string_view contents, bool append) {
  const Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0), 0666)};
  if (file.fd < 0) {
    // A named pipe without a reader refuses a non-blocking open.
    if (errno == ENXIO) return os_failure(request, "not a regular file");
    return os_failure(request, std::strerror(errno));
  }
  if (auto regular = check_regular(request, file.fd); !regular) return Error{regular.error()};
  if (!append && ::ftruncate(file.fd, 0) != 0) return os_failure(request, std::strerror(errno));
  while (!contents.empty()) {
    const ssize_t written = ::write(file.fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_failure(request, std::strerror(errno));
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return Json(nullptr);
}

Result<std::string> read_file(const ShellRequest& request, const fs::path& path) {
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return os_failure(request, std::strerror(errno));
  auto size = check_regular(request, file.fd);
  if (!size) return Error{size.error()};
  const Error too_large = os_failure(request, "larger than " + std::to_string(kMaxReadBytes >> 20) + " MiB");
  if (*size > kMaxReadBytes) return too_large;
  std::string contents;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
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

Answer read_dir(const ShellRequest& request, const fs::path& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return os_failure(request, ec.message());
  std::vector<fs::directory_entry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return os_failure(request, ec.message());
    entries.push_back(*it);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  Json listing = Json::array();
  for (const auto& entry : entries) {
    // The entry itself, not what a link points at: a link may lead out of scope.
    const auto type = entry.symlink_status(ec).type();
    listing.push_back({{"name", entry.path().filename().string()},
                       {"isDirectory", type == fs::file_type::directory},
                       {"isFile", type == fs::file_type::regular},
                       {"isSymlink", type == fs::file_type::symlink}});
  }
  return listing;
}

Answer make_dir(const ShellRequest& request, const fs::path& path) {
  auto recursive = request.params.find("recursive");
  std::error_code ec;
  if (recursive != request.params.end() && recursive->is_boolean() && recursive->get<bool>()) {
    fs::create_directories(path, ec);
  } else if (!fs::create_directory(path, ec) && !ec) {
    ec = std::make_error_code(std::errc::file_exists);
  }
  if (ec) return os_failure(request, ec.message());
  return Json(nullptr);
}

bool browser_refuses(std::string_view op) {
  // The page offers a path field and browser downloads instead.
  return is_window_op(op) || op == "fs.write_text" || op == "fs.write_bytes";
}

}  // namespace

bool is_window_op(std::string_view op) {
  return op == "dialog.open_folder" || op == "dialog.save" || op == "window.state";
}

Answer run_shell_op(const ShellEnv& env, const ShellRequest& request) {
  const std::string& op = request.op;
  if (env.mode == HostMode::browser && browser_refuses(op)) return Error{op + " is not available in browser mode"};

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
  return Json(std::move(*read));
}

}  // namespace tallyra
