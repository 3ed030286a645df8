#include "shell/shell_ops.h"

#include <dirent.h>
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
#include "text/utf8.h"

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
  TALLYRA_RETURN_IF_ERROR(path);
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
  TALLYRA_RETURN_IF_ERROR(check_regular(request, file.fd.get()));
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
  TALLYRA_RETURN_IF_ERROR(size);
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
        type = S_ISDIR(info.st_mode)   ? DT_DIR
               : S_ISREG(info.st_mode) ? DT_REG
               : S_ISLNK(info.st_mode) ? DT_LNK
                                       : DT_UNKNOWN;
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
  if (!is_valid_utf8(*read)) return os_failure(request, "the file is not valid UTF-8 text");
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

// Browser mode offers only what the page calls there, which is nothing but
// the host's description: folders are typed into a path field and saves are
// browser downloads. Reading, listing or creating files below the home
// folder, opening targets and starting programs would serve no view and only
// widen what a stolen token opens.
constexpr std::array kShellOps{
    //         name                 window only  browser  scope  body
    ShellOpRow{"dialog.open_folder", true, false, false, nullptr},
    ShellOpRow{"dialog.save", true, false, false, nullptr},
    ShellOpRow{"window.state", true, false, false, nullptr},
    ShellOpRow{"host.info", false, true, false, host_info_op},
    ShellOpRow{"opener.open", false, false, false, open_op},
    ShellOpRow{"process.spawn", false, false, false, spawn_op},
    ShellOpRow{"fs.write_text", false, false, true, write_text_op},
    ShellOpRow{"fs.write_bytes", false, false, true, write_bytes_op},
    ShellOpRow{"fs.read_text", false, false, true, read_text_op},
    ShellOpRow{"fs.read_bytes", false, false, true, read_bytes_op},
    ShellOpRow{"fs.read_dir", false, false, true, read_dir_op},
    ShellOpRow{"fs.mkdir", false, false, true, make_dir_op},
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
