// Browser mode under load and abuse, against the real server: many calls at
// once, bodies past the limit with and without the token, clients that send
// slowly or stop, malformed HTTP. Every well-formed call is answered, the rest
// is refused or cut off, and the server's memory stays where it was. The
// request deadline is shortened to 3 s so that its effect fits in the test.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/testing/sanitized_build.h"
#include "base/testing/temp_home.h"
#include "browser/tests/serve_client.h"

namespace tallyra {
namespace {
namespace fs = std::filesystem;
using testing::Response;

constexpr int kDeadlineSeconds = 3;

// Under a sanitizer the server's memory says nothing about what it holds:
// AddressSanitizer keeps freed blocks in quarantine, hundreds of MiB of them.
using testing::kSanitized;

// A memory figure of the process from /proc, in MiB.
long memory_mib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1)) / 1024;
  }
  return -1;
}

// Sends all of `bytes` (less if the peer stops reading); no SIGPIPE.
void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

// Whether the server closed `fd` (a read that ends) before `until`.
bool closed_before(int fd, std::chrono::steady_clock::time_point until) {
  char buffer[4096];
  while (std::chrono::steady_clock::now() < until) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return true;
  }
  return false;
}

class BrowserModeUnderLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new testing::TempDir();
    for (int i = 0; i < 20; ++i)
      testing::write_file(home->path() / "project" / ("f" + std::to_string(i) + ".c"), "int x;\n// y\n\n");
    server = testing::start_serve(home->path(), {{"TALLYRA_REQUEST_SECONDS", std::to_string(kDeadlineSeconds)}});
    ASSERT_NE(server.port, 0) << "no address printed";
    baseline_mib = memory_mib(server.pid, "VmRSS");
  }
  static void TearDownTestSuite() {
    std::printf("[ memory ] server RSS: %ld MiB at start, %ld MiB at the end, peak %ld MiB\n", baseline_mib,
                memory_mib(server.pid, "VmRSS"), memory_mib(server.pid, "VmHWM"));
    const int status = testing::stop_serve(server);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stops cleanly on SIGTERM";
    delete home;
  }

  static std::string host() { return "Host: 127.0.0.1:" + std::to_string(server.port) + "\r\n"; }
  static std::string token_header() { return "X-Tallyra-Token: " + server.token + "\r\n"; }
  static Response call(const std::string& endpoint, const std::string& body) {
    return testing::request(server.port, "POST " + endpoint + " HTTP/1.1\r\n" + host() + token_header(), body);
  }

  // The well-formed calls of the page, each with what its answer must hold.
  static bool well_formed_call_answered(int which) {
    const std::string project = (home->path() / "project").string();
    switch (which % 4) {
      case 0: {
        auto answer = call("/api/invoke", R"({"command":"get_all_languages","args":{}})");
        return answer.status == 200 && Json::parse(answer.body).size() == 53;
      }
      case 1: {
        auto answer = call("/api/invoke", Json{{"command", "scan_directory"}, {"args", {{"path", project}}}}.dump());
        return answer.status == 200 && Json::parse(answer.body).size() == 20;
      }
      case 2: {
        auto answer = call("/api/invoke", R"({"command":"load_projects","args":{}})");
        return answer.status == 200 && answer.body == "[]";
      }
      default: {
        auto answer = call("/api/shell", R"({"op":"host.info"})");
        return answer.status == 200 && answer.body == R"({"mode":"browser"})";
      }
    }
  }

  // Runs `count` well-formed calls from `threads` threads at once; answers
  // how many were not answered as they should be.
  static int failed_calls(int threads, int count) {
    std::atomic<int> failures{0}, next{0};
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        for (int i; (i = next++) < count;) failures += !well_formed_call_answered(i);
      });
    }
    for (auto& worker : workers) worker.join();
    return failures;
  }

  static inline testing::TempDir* home = nullptr;
  static inline testing::ServeProcess server;
  static inline long baseline_mib = 0;
};

TEST_F(BrowserModeUnderLoad, ManyCallsAtOnceAreAllAnswered) {
  EXPECT_EQ(failed_calls(48, 400), 0);
  // Two calls sent at once on one connection are both answered.
  const int fd = testing::connect_to(server.port);
  const std::string body = R"({"command":"load_projects","args":{}})";
  const std::string head = "POST /api/invoke HTTP/1.1\r\n" + host() + token_header() +
                           "Content-Length: " + std::to_string(body.size()) + "\r\n";
  send_all(fd, head + "\r\n" + body + head + "Connection: close\r\n\r\n" + body);
  const Response both = testing::read_response(fd);
  close(fd);
  EXPECT_EQ(both.status, 200);
  EXPECT_NE(both.body.find("HTTP/1.1 200"), std::string::npos) << "the second answer follows the first";
}

TEST_F(BrowserModeUnderLoad, BodiesPastTheLimitAreRefusedWithoutBeingHeld) {
  const long before = memory_mib(server.pid, "VmRSS");
  const std::string big(64u << 20, ' ');  // twice the limit
  const struct {
    const char* name;
    std::string head;
    bool send_body;
    int status;  // 0: cut off at the request deadline, no answer
  } cases[] = {
      {"past the limit, with token", "POST /api/invoke HTTP/1.1\r\n" + host() + token_header(), true, 413},
      {"past the limit, without token", "POST /api/invoke HTTP/1.1\r\n" + host(), true, 401},
      {"a body for a page", "GET /index.html HTTP/1.1\r\n" + host() + token_header(), true, 413},
      {"announced but never sent, with token", "POST /api/invoke HTTP/1.1\r\n" + host() + token_header(), false, 0},
      {"announced but never sent, without token", "POST /api/shell HTTP/1.1\r\n" + host(), false, 0},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = testing::connect_to(server.port);
    send_all(fd, c.head + "Content-Length: " + std::to_string(c.send_body ? big.size() : 1ul << 30) + "\r\n\r\n");
    if (c.send_body) send_all(fd, big);
    const Response answer = testing::read_response(fd);
    close(fd);
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    EXPECT_FALSE(answer.timed_out) << c.name << ": neither answered nor cut off";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kDeadlineSeconds + 10)) << c.name;
  }
  // A body of unannounced length, which the page never sends.
  const int fd = testing::connect_to(server.port);
  send_all(fd, "POST /api/invoke HTTP/1.1\r\n" + host() + token_header() +
                   "Transfer-Encoding: chunked\r\n\r\n5\r\n{\"a\":\r\n0\r\n\r\n");
  EXPECT_EQ(testing::read_response(fd).status, 411);
  close(fd);

  const long after = memory_mib(server.pid, "VmRSS");
  std::printf("[ memory ] RSS before and after 64 MiB bodies: %ld MiB, %ld MiB\n", before, after);
  if (!kSanitized) {
    EXPECT_LT(after - before, 32) << "a refused body is dropped as it arrives";
  }
  EXPECT_TRUE(well_formed_call_answered(0));
}

TEST_F(BrowserModeUnderLoad, SlowAndMalformedClientsDoNotStopWellFormedCalls) {
  // More clients that stall than the server keeps connections for: those
  // waiting longest make room, and the deadline closes the rest.
  std::vector<int> stalled;
  for (int i = 0; i < 320; ++i) {
    const int fd = testing::connect_to(server.port);
    ASSERT_GE(fd, 0) << "connection " << i;
    if (i % 2) send_all(fd, "POST /api/invoke HTTP/1.1\r\n" + host() + "Content-Le");
    stalled.push_back(fd);
  }
  using namespace std::string_literals;
  const std::string nul_request = "GET /\0 HTTP/1.1\r\n\r\n"s;
  std::string many_headers = "GET / HTTP/1.1\r\n" + host();
  for (int i = 0; i < 5000; ++i) many_headers += "X-" + std::to_string(i) + ": v\r\n";
  const std::string malformed[] = {
      "GARBAGE\r\n\r\n",
      "GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n",
      nul_request,
      "POST /api/invoke HTTP/1.1\r\n" + host() + token_header() + "Content-Length: abc\r\n\r\n{}",
      "POST /api/invoke HTTP/1.1\r\n" + host() + token_header() + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
      "POST /api/invoke HTTP/1.1\r\n" + host() + token_header() + "Content-Length: -1\r\n\r\n{}",
      "GET /" + std::string(200000, 'a') + " HTTP/1.1\r\n" + host() + "\r\n",
      "GET / HTTP/1.1\r\n" + host() + "X-Long: " + std::string(2u << 20, 'a') + "\r\n\r\n",
      many_headers + "\r\n",
      "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n",
      "GET / HTTP/9.9\r\n" + host() + "\r\n",
      "\r\n\r\n\r\n",
  };
  for (const std::string& text : malformed) {
    const int fd = testing::connect_to(server.port);
    send_all(fd, text);
    shutdown(fd, SHUT_WR);
    const Response answer = testing::read_response(fd);
    close(fd);
    EXPECT_TRUE(!answer.timed_out && (answer.status == 0 || answer.status >= 400))
        << answer.status << " for " << text.substr(0, 60);
  }
  const long loaded = memory_mib(server.pid, "VmRSS");
  EXPECT_EQ(failed_calls(16, 64), 0) << "while clients stall";

  int cut_off = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2 * kDeadlineSeconds);
  for (int fd : stalled) cut_off += closed_before(fd, until);
  for (int fd : stalled) close(fd);
  EXPECT_EQ(cut_off, static_cast<int>(stalled.size())) << "every stalled client is cut off";
  std::printf("[ memory ] RSS with %zu stalled clients: %ld MiB\n", stalled.size(), loaded);
  if (!kSanitized) {
    EXPECT_LT(loaded - baseline_mib, 64);
  }
  EXPECT_EQ(failed_calls(4, 8), 0) << "afterwards";
}

}  // namespace
}  // namespace tallyra
