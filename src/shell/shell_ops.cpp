#include "shell/shell_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
  TALLYRA_RETURN_IF_ERROR(path);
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
  const Descriptor file{
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0), 0666)};
  if (file.fd < 0) {
    // A named pipe without a reader refuses a non-blocking open.
    if (errno == ENXIO) return os_failure(request, "not a regular file");
    return os_failure(request, std::strerror(errno));
  }
  TALLYRA_RETURN_IF_ERROR(check_regular(request, file.fd));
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
  TALLYRA_RETURN_IF_ERROR(size);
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

// Writes read their parameters before the scope is checked, so that a
// malformed call never touches the file system.
Answer write_text_op(const ShellEnv& env, const ShellRequest& request) {
  auto append = append_param(request);
  TALLYRA_RETURN_IF_ERROR(append);
  auto text = string_param(request, "contents");
  TALLYRA_RETURN_IF_ERROR(text);
  auto path = scoped_path(env, request);
  TALLYRA_RETURN_IF_ERROR(path);
  return write_file(request, *path, *text, *append);
}

Answer write_bytes_op(const ShellEnv& env, const ShellRequest& request) {
  auto append = append_param(request);
  TALLYRA_RETURN_IF_ERROR(append);
  auto encoded = string_param(request, "base64");
  TALLYRA_RETURN_IF_ERROR(encoded);
  auto bytes = base64_decode(*encoded);
  if (!bytes) return Error{request.op + ": " + bytes.error()};
  auto path = scoped_path(env, request);
  TALLYRA_RETURN_IF_ERROR(path);
  return write_file(request, *path, *bytes, *append);
}

Answer read_text_op(const ShellEnv& env, const ShellRequest& request) {
  auto path = scoped_path(env, request);
  TALLYRA_RETURN_IF_ERROR(path);
  auto read = read_file(request, *path);
  TALLYRA_RETURN_IF_ERROR(read);
  return Json(std::move(*read));
}

Answer read_bytes_op(const ShellEnv& env, const ShellRequest& request) {
  auto path = scoped_path(env, request);
  TALLYRA_RETURN_IF_ERROR(path);
  auto read = read_file(request, *path);
  TALLYRA_RETURN_IF_ERROR(read);
  return Json(base64_encode(*read));
}

Answer read_dir_op(const ShellEnv& env, const ShellRequest& request) {
  auto path = scoped_path(env, request);
  TALLYRA_RETURN_IF_ERROR(path);
  return read_dir(request, *path);
}

Answer make_dir_op(const ShellEnv& env, const ShellRequest& request) {
  auto path = scoped_path(env, request);
  TALLYRA_RETURN_IF_ERROR(path);
  return make_dir(request, *path);
}

Answer host_info_op(const ShellEnv& env, const ShellRequest&) {
  return Json{{"mode", env.mode == HostMode::window ? "window" : "browser"}};
}

Answer open_op(const ShellEnv&, const ShellRequest& request) {
  auto target = string_param(request, "target");
  TALLYRA_RETURN_IF_ERROR(target);
  if (!open_target_allowed(*target))
    return Error{"opener.open not allowed: target '" + *target + "' does not match the open scope"};
  auto opened = open_with_system(*target);
  if (!opened) return os_failure(request, opened.error());
  return Json(nullptr);
}

Answer spawn_op(const ShellEnv&, const ShellRequest& request) {
  auto name = string_param(request, "program");
  TALLYRA_RETURN_IF_ERROR(name);
  auto args = request.params.find("args");
  auto executable = allowed_program(*name, args == request.params.end() ? Json(nullptr) : *args);
  TALLYRA_RETURN_IF_ERROR(executable);
  auto started = start_program(*executable);
  if (!started) return os_failure(request, started.error());
  return Json(nullptr);
}

// Browser mode leaves the dialogs and the writes to the page, which offers a
// path field and browser downloads instead.
constexpr std::array kShellOps{
    //         name                 window only  browser  scope  body
    ShellOpRow{"dialog.open_folder", true, false, false, nullptr},
    ShellOpRow{"dialog.save", true, false, false, nullptr},
    ShellOpRow{"window.state", true, false, false, nullptr},
    ShellOpRow{"host.info", false, true, false, host_info_op},
    ShellOpRow{"opener.open", false, true, false, open_op},
    ShellOpRow{"process.spawn", false, true, false, spawn_op},
    ShellOpRow{"fs.write_text", false, false, true, write_text_op},
    ShellOpRow{"fs.write_bytes", false, false, true, write_bytes_op},
    ShellOpRow{"fs.read_text", false, true, true, read_text_op},
    ShellOpRow{"fs.read_bytes", false, true, true, read_bytes_op},
    ShellOpRow{"fs.read_dir", false, true, true, read_dir_op},
    ShellOpRow{"fs.mkdir", false, true, true, make_dir_op},
};

}  // namespace

std::span<const ShellOpRow> shell_op_table() { return kShellOps; }

const ShellOpRow* find_shell_op(std::string_view op) {
  const auto row = std::find_if(kShellOps.begin(), kShellOps.end(), [op](const ShellOpRow& r) { return r.name == op; });
  return row == kShellOps.end() ? nullptr : &*row;
}

bool is_window_op(std::string_view op) {
  const ShellOpRow* row = find_shell_op(op);
  return row && row->window_only;
}

Answer run_shell_op(const ShellEnv& env, const ShellRequest& request) {
  const std::string& op = request.op;
  const ShellOpRow* row = find_shell_op(op);
  if (row && env.mode == HostMode::browser && !row->browser_allowed)
    return Error{op + " is not available in browser mode"};
  if (!row || !row->run) return Error{"operation " + op + " not allowed"};
  return row->run(env, request);
}

}  // namespace tallyra
