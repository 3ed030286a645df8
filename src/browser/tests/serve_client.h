#pragma once
// Browser mode from outside, for tests: `tallyra serve --port 0` in a child
// process, and hand-written requests on real sockets (so that Host, Origin and
// the framing can lie the way a hostile client's would).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace tallyra::testing {

struct Response {
  int status = 0;
  std::string headers;
  std::string body;
  bool timed_out = false;  // the server neither answered nor closed in time
};

// Reads give up after this, so that a server that hangs fails a test instead
// of holding it.
inline constexpr int kReadTimeoutSeconds = 30;

// A socket connected to 127.0.0.1:`port`, or -1.
inline int connect_to(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const timeval timeout{kReadTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Everything the peer sends until it closes, then the parsed response.
inline Response read_response(int fd) {
  std::string raw;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) raw.append(buffer, static_cast<size_t>(n));
  Response response;
  response.timed_out = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  const auto split = raw.find("\r\n\r\n");
  if (raw.size() < 12 || split == std::string::npos || !raw.starts_with("HTTP/1.")) return response;
  response.status = std::stoi(raw.substr(9, 3));
  response.headers = raw.substr(0, split);
  response.body = raw.substr(split + 4);
  return response;
}

// One HTTP/1.1 request on a fresh connection; "Content-Length" and
// "Connection: close" are added to `head`.
inline Response request(uint16_t port, const std::string& head, const std::string& body = "") {
  const int fd = connect_to(port);
  if (fd < 0) return {};
  const std::string text =
      head + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  (void)!write(fd, text.data(), text.size());
  Response response = read_response(fd);
  close(fd);
  return response;
}

struct ServeProcess {
  pid_t pid = 0;
  uint16_t port = 0;
  std::string token;
};

// Starts the server with `home` as HOME (and its XDG folders below it) and the
// extra environment; port 0 in the answer when no address was printed.
inline ServeProcess start_serve(const std::filesystem::path& home,
                                const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  ServeProcess server;
  int out[2];
  if (pipe(out) != 0) return server;
  server.pid = fork();
  if (server.pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    execl(TALLYRA_BINARY, TALLYRA_BINARY, "serve", "--port", "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // The second line is the address: http://127.0.0.1:PORT/?token=TOKEN
  FILE* stream = fdopen(out[0], "r");
  char line[512];
  const std::regex address(R"(^http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})\s*$)");
  while (fgets(line, sizeof line, stream)) {
    std::cmatch match;
    if (std::regex_match(line, match, address)) {
      server.port = static_cast<uint16_t>(std::stoi(match[1]));
      server.token = match[2];
      break;
    }
  }
  fclose(stream);
  return server;
}

// SIGTERM, then the wait status.
inline int stop_serve(const ServeProcess& server) {
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);
  return status;
}

}  // namespace tallyra::testing
