// Browser mode from outside: the real binary, real sockets, hand-written
// requests (so Host and Origin can lie the way a hostile page's would).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "base/json.h"
#include "base/testing/temp_home.h"
#include "browser/tests/serve_client.h"

namespace tallyra {
namespace {
namespace fs = std::filesystem;

using testing::request;
using testing::Response;

// `tallyra serve --port 0` with a temporary home, stopped at the end.
class BrowserMode : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the tests share one server, one home folder
  // and one token; files that a test makes stay there for the tests after it. The pid is stored
  // before the port is asserted, so the teardown can stop the process even when no address was
  // printed.
  static void SetUpTestSuite() {
    home = new testing::TempDir();
    const testing::ServeProcess server = testing::start_serve(home->path());
    pid = server.pid;
    port = server.port;
    token = server.token;
    ASSERT_NE(port, 0) << "no address printed";
  }
  // stop_serve waits for the process to end, so the server no longer runs when `home` is deleted.
  // WIFEXITED is false for a process that dies of the signal itself; the check therefore demands
  // that the server handles SIGTERM and exits with 0.
  static void TearDownTestSuite() {
    const int status = testing::stop_serve({pid, port, token});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stops cleanly on SIGTERM";
    delete home;
  }

  static std::string host() { return "127.0.0.1:" + std::to_string(port); }
  // `extra_headers` must be whole lines, each ending in \r\n, since request() appends its own
  // header lines directly after them. Host and token are not added here: a test has to pass them
  // itself, and so can leave them out or falsify them.
  static Response post(const std::string& path, const std::string& body, const std::string& extra_headers) {
    return request(port, "POST " + path + " HTTP/1.1\r\n" + extra_headers, body);
  }

  // Static because the suite's setup and teardown are static and googletest builds a new fixture
  // object for each test.
  static inline testing::TempDir* home = nullptr;
  static inline pid_t pid = 0;
  static inline uint16_t port = 0;
  static inline std::string token;
};

// A status alone would not show that the command was left undone, so each refusal is followed by a
// look for the file it would have made. The accepted call at the end proves that the same body
// does create it. This needs the file to be absent at the start: no other test of this fixture may
// save a project.
TEST_F(BrowserMode, RefusedRequestsRunNothing) {
  // A call that leaves a trace: the first save creates the project list.
  const fs::path made = *home / ".config/tallyra/local_projects.json";
  const std::string upsert = R"({"command":"upsert_project","args":{"project":{"id":"made"}}})";
  const std::string own_host = "Host: " + host() + "\r\n";
  const std::string good_token = "X-Tallyra-Token: " + token + "\r\n";
  // The 403 rows carry the right token, so only the Host or Origin line can be the reason for the
  // refusal. The 401 rows have the right Host, which leaves the token as the reason.
  const struct {
    const char* name;
    std::string headers;
    int status;
  } cases[] = {
      {"no token", own_host, 401},
      {"wrong token", own_host + "X-Tallyra-Token: " + std::string(32, '0') + "\r\n", 401},
      {"token in the query only", own_host, 401},
      {"token in a cookie only", own_host + "Cookie: tallyra_page=" + token + "; tallyra_token=" + token + "\r\n", 401},
      {"rebound host", "Host: evil.example\r\n" + good_token, 403},
      {"rebound host with our port", "Host: evil.example:" + std::to_string(port) + "\r\n" + good_token, 403},
      {"foreign origin", own_host + good_token + "Origin: http://evil.example\r\n", 403},
  };
  for (const auto& c : cases) {
    // This row is recognised by its name. Its headers equal those of "no token", so if the name
    // changes in one place only, the row silently repeats that case.
    const std::string path =
        std::string(c.name) == "token in the query only" ? "/api/invoke?token=" + token : "/api/invoke";
    EXPECT_EQ(post(path, upsert, c.headers).status, c.status) << c.name;
    EXPECT_FALSE(fs::exists(made)) << c.name;
  }
  // An Origin equal to the server's own address is accepted; the foreign one above was refused
  // with otherwise equal headers.
  auto allowed = post("/api/invoke", upsert, own_host + good_token + "Origin: http://" + host() + "\r\n");
  EXPECT_EQ(allowed.status, 200) << allowed.body;
  EXPECT_TRUE(fs::is_regular_file(made));
}

TEST_F(BrowserMode, CommandsAnswerThroughTheBridge) {
  const std::string headers = "Host: " + host() + "\r\nX-Tallyra-Token: " + token + "\r\n";
  auto languages = post("/api/invoke", R"({"command":"get_all_languages","args":{}})", headers);
  ASSERT_EQ(languages.status, 200);
  EXPECT_EQ(Json::parse(languages.body).size(), 53u);

  // Command names are matched with their case: `load_projects` exists, this spelling does not, and
  // the error repeats the name as it was sent.
  auto unknown = post("/api/invoke", R"({"command":"Load_Projects","args":{}})", headers);
  EXPECT_EQ(unknown.status, 422);
  EXPECT_EQ(unknown.body, R"({"error":"command Load_Projects not found"})");

  auto garbled = post("/api/invoke", "{", headers);
  EXPECT_EQ(garbled.status, 422);

  // Browser mode offers no file operation: the page needs none there.
  const struct {
    // The paths are pasted into the JSON text without escaping, so the temporary folder's path
    // must hold no quote or backslash.
    std::string message;
    const char* op;
  } refused[] = {
      {R"({"op":"dialog.save"})", "dialog.save"},
      {R"({"op":"fs.read_text","path":")" + (*home / ".ssh/id_ed25519") + R"("})", "fs.read_text"},
      {R"({"op":"fs.read_dir","path":")" + home->path().string() + R"("})", "fs.read_dir"},
      {R"({"op":"fs.mkdir","path":")" + (*home / "made") + R"("})", "fs.mkdir"},
  };
  for (const auto& r : refused) {
    auto answer = post("/api/shell", r.message, headers);
    EXPECT_EQ(answer.status, 422) << r.op;
    // The expected text is built from the operation's name, for example {"error":"dialog.save is
    // not available in browser mode"}. A refusal for another reason, such as a missing file, would
    // not match.
    EXPECT_EQ(answer.body, R"({"error":")" + std::string(r.op) + R"( is not available in browser mode"})");
  }
  EXPECT_FALSE(fs::exists(*home / "made"));
  auto info = post("/api/shell", R"({"op":"host.info"})", headers);
  EXPECT_EQ(info.body, R"({"mode":"browser"})");

  // With a valid token an unknown endpoint is 404, so this answer comes from the path and not from
  // the token check.
  EXPECT_EQ(post("/api/other", "{}", headers).status, 404);
}

TEST_F(BrowserMode, ThePageAndItsAssetsNeedTheToken) {
  // Captures nothing: `port` and `host()` are static members of the fixture. The body is left at
  // its default, so the request carries Content-Length: 0.
  auto get = [](const std::string& target, const std::string& headers) {
    return request(port, "GET " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n" + headers);
  };
  EXPECT_EQ(get("/", "").status, 401);
  // The token in the query opens the page, as in the address the server prints, although it opens
  // no call under /api/. The answer sets the cookie with which the page's further files are
  // fetched.
  auto page = get("/?token=" + token, "");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.headers.find("Content-Type: text/html"), std::string::npos) << page.headers;
  EXPECT_NE(page.headers.find("HttpOnly"), std::string::npos);
  EXPECT_NE(page.headers.find("Referrer-Policy: no-referrer"), std::string::npos);
  // The cookie is a secret of its own: other services on 127.0.0.1 receive
  // it too, so it must not be the token.
  std::smatch found;
  // The pattern wants exactly 32 lowercase hex digits and then a semicolon. `found` points into
  // `page.headers`, so that string must stay unchanged until the value is copied into `cookie`.
  ASSERT_TRUE(std::regex_search(page.headers, found, std::regex("Set-Cookie: tallyra_page=([0-9a-f]{32});")))
      << page.headers;
  const std::string cookie = found[1];
  EXPECT_NE(cookie, token);
  EXPECT_EQ(page.headers.find(token), std::string::npos) << "the token is not sent back";
  EXPECT_EQ(get("/index.html", "Cookie: tallyra_page=" + cookie + "\r\n").status, 200);
  EXPECT_EQ(get("/missing.js", "Cookie: tallyra_page=" + cookie + "\r\n").status, 404);
  // A cookie of the right form with the wrong value is refused, and in the next line so is the
  // token in the cookie's place: the two secrets cannot stand in for each other.
  EXPECT_EQ(get("/index.html", "Cookie: tallyra_page=" + std::string(32, 'f') + "\r\n").status, 401);
  EXPECT_EQ(get("/index.html", "Cookie: tallyra_page=" + token + "\r\n").status, 401);

  // The cookie's value opens no bridge call, wherever it is put; the token
  // header does.
  const std::string call = R"({"command":"get_all_languages","args":{}})";
  const std::string own_host = "Host: " + host() + "\r\n";
  const struct {
    const char* path;
    std::string headers;
    int status;
  } calls[] = {
      {"/api/invoke", own_host + "Cookie: tallyra_page=" + cookie + "\r\n", 401},
      {"/api/invoke", own_host + "X-Tallyra-Token: " + cookie + "\r\n", 401},
      {"/api/shell", own_host + "X-Tallyra-Token: " + cookie + "\r\n", 401},
      {"/api/progress", own_host + "X-Tallyra-Token: " + cookie + "\r\n", 401},
      {"/api/invoke", own_host + "X-Tallyra-Token: " + token + "\r\n", 200},
  };
  // The path is compared as a std::string, by content; comparing two `const char*` would compare
  // pointers. Only /api/invoke is sent a command, the other endpoints get a shell message.
  for (const auto& c : calls) {
    // A refused request is answered at once and closed, the progress stream's too.
    const auto answer = post(c.path, c.path == std::string("/api/invoke") ? call : R"({"op":"host.info"})", c.headers);
    EXPECT_EQ(answer.status, c.status) << c.path << " " << c.headers;
  }
}

TEST_F(BrowserMode, ListensOnLoopbackOnly) {
  // /proc/net/tcp lists each listening socket's local address in hex.
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::vector<std::string> listeners;
  char port_hex[8];
  // The table writes ports as four uppercase hex digits: port 8080 gives ":1F90". With the final
  // zero that is six characters, within the buffer's eight.
  std::snprintf(port_hex, sizeof port_hex, ":%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    // State 0A is LISTEN. Without this test, connections left over from earlier requests would
    // count too, since they have the same local port. The heading line drops out here as well, its
    // fourth word being no state.
    if (state == "0A" && local.ends_with(port_hex)) listeners.push_back(local);
  }
  EXPECT_EQ(listeners, std::vector<std::string>{std::string("0100007F") + port_hex});
  // A listening socket has an all-zero remote address, port 0000 and state 0A, and that is what is
  // searched for after the port. On a system without IPv6 the file cannot be opened and the loop
  // does not run.
  std::ifstream table6("/proc/net/tcp6");
  while (std::getline(table6, line))
    EXPECT_EQ(line.find(std::string(port_hex) + " 00000000000000000000000000000000:0000 0A"), std::string::npos);
}

// A request whose answer stays open: the socket, once the head has come.
struct Stream {
  // Owned by this object and closed in its destructor. A copy would close the same descriptor
  // twice, which is why streams are handed around by unique_ptr.
  int fd = -1;
  int status = 0;
  std::string received;  // everything after the head so far

  // Reads until `text` has come or `seconds` have passed (0: what is there).
  bool wait_for(const std::string& text, int seconds = 20) {
    // The end is fixed once, so data that trickles in does not extend the wait. `received` is
    // searched as a whole before each read: text that has already come succeeds at once, and text
    // split over two reads is still found.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (received.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd ready{fd, POLLIN, 0};
      // A negative timeout would make poll wait forever, hence the lower bound of 0 once the time
      // is up. With `seconds` at 0 the loop takes what is there and returns false at the first
      // empty poll.
      if (poll(&ready, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return false;
      char buffer[4096];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      received.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  ~Stream() {
    if (fd >= 0) close(fd);
  }
};

// Does what request() cannot: that one reads until the server closes, while this returns as soon
// as the head is complete. The result is never null; if connecting or waiting for the head fails,
// `status` stays 0.
std::unique_ptr<Stream> open_stream(uint16_t port, const std::string& head) {
  auto stream = std::make_unique<Stream>();
  stream->fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(stream->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return stream;
  const std::string text = head + "Content-Length: 0\r\n\r\n";
  (void)!write(stream->fd, text.data(), text.size());
  if (!stream->wait_for("\r\n\r\n")) return stream;
  stream->status = std::stoi(stream->received.substr(9, 3));
  // Only the head is cut off. Bytes of the body that came in the same read stay in `received`,
  // where wait_for finds them.
  stream->received.erase(0, stream->received.find("\r\n\r\n") + 4);
  return stream;
}

TEST_F(BrowserMode, ProgressStreamsOnlyWithTheTokenAndEndsBeforeTheAnswer) {
  const std::string own_host = "Host: " + host() + "\r\n";
  const std::string with_token = own_host + "X-Tallyra-Token: " + token + "\r\n";
  // Refused like every other call without the token (or with it in the
  // address or the cookie only).
  const std::string cookie_only = own_host + "Cookie: tallyra_token=" + token + "\r\n";
  const std::string wrong_token = own_host + "X-Tallyra-Token: " + std::string(32, '0') + "\r\n";
  for (const std::string& refused : {own_host, cookie_only, wrong_token}) {
    auto stream = open_stream(port, "POST /api/progress HTTP/1.1\r\n" + refused);
    EXPECT_EQ(stream->status, 401);
    EXPECT_EQ(stream->received.find("data:"), std::string::npos);
  }
  auto query_only = open_stream(port, "POST /api/progress?token=" + token + " HTTP/1.1\r\n" + own_host);
  EXPECT_EQ(query_only->status, 401);
  EXPECT_EQ(open_stream(port, "GET /api/progress HTTP/1.1\r\n" + with_token)->status, 405);

  auto stream = open_stream(port, "POST /api/progress HTTP/1.1\r\n" + with_token);
  ASSERT_EQ(stream->status, 200);
  // A line that starts with a colon is a comment in an event stream. Waiting for it makes sure the
  // stream is running before the scan below produces events.
  ASSERT_TRUE(stream->wait_for(": open"));
  for (int i = 0; i < 300; ++i) testing::write_file(home->path() / "tree" / ("f" + std::to_string(i) + ".py"), "x\n");
  // The id stands beside "command" and "args", not inside "args", and comes back in each event
  // expected below.
  const std::string scan =
      Json{{"command", "scan_directory"}, {"args", {{"path", *home / "tree"}}}, {"call", "c9"}}.dump();
  auto answer = post("/api/invoke", scan, with_token);
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(Json::parse(answer.body).size(), 300u);
  // The last event was sent before the answer: it is in the stream already
  // (or on its way).
  const std::string last = R"(data: {"call":"c9","phase":"files","done":300,"total":null})";
  ASSERT_TRUE(stream->wait_for(last, 5)) << stream->received;
  EXPECT_NE(stream->received.find(R"(data: {"call":"c9","phase":"files","done":0,"total":null})"), std::string::npos);

  // A call without an id tells nothing; a malformed id is refused.
  const std::size_t before = stream->received.size();
  ASSERT_EQ(
      post("/api/invoke", Json{{"command", "scan_directory"}, {"args", {{"path", *home / "tree"}}}}.dump(), with_token)
          .status,
      200);
  // "args" lacks the path too, yet the error is about "call": the id is checked before the command
  // gets to run.
  auto bad = post("/api/invoke", R"({"command":"scan_directory","args":{},"call":5})", with_token);
  EXPECT_EQ(bad.status, 422);
  EXPECT_EQ(bad.body, R"({"error":"invalid bridge message: \"call\" must be a string"})");
  // That nothing arrives cannot be waited for, so a stray event gets 300 ms to come. The wait for
  // a text that is never sent then only drains the socket into `received`, and the search starts
  // at `before` to pass over the events of "c9".
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stream->wait_for("never", 0);
  EXPECT_EQ(stream->received.find("data:", before), std::string::npos) << stream->received.substr(before);
}

// Browser mode stopped by a signal while a long history computation runs:
// it ends within a second, and the store is whole.
TEST(BrowserModeClosing, ASignalEndsItAtOnceDuringALongComputation) {
  // Both rounds of the loop use this home. The second server finds the project saved by the first,
  // and saving it again under the same id must still leave a single entry.
  testing::TempDir home;
  const std::string repo = home / "history.git";
  // Counting every commit's whole tree over a few hundred commits of a
  // thousand files takes far longer than the test waits.
  const std::string generate = "git init -q --bare " + repo + " && python3 " + TALLYRA_SOURCE_DIR +
                               "/bench/git_history_gen.py 300 800 | git -C " + repo +
                               " fast-import --quiet && git -C " + repo + " symbolic-ref HEAD refs/heads/main";
  ASSERT_EQ(std::system(generate.c_str()), 0);

  for (const int signal : {SIGTERM, SIGINT}) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      setenv("HOME", home.path().c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
      setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
      setenv("TALLYRA_HISTORY_CACHE", "0", 1);
      setenv("TALLYRA_NAIVE_TREE_COUNT", "1", 1);
      execl(TALLYRA_BINARY, TALLYRA_BINARY, "serve", "--port", "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Until the parent's copy of the write end is closed, fgets would see no end of file. If exec
    // fails, the child exits with 127, the loop below ends without a match, and the port stays 0.
    close(out[1]);
    FILE* printed = fdopen(out[0], "r");
    char line[512];
    uint16_t port = 0;
    std::string token;
    const std::regex address(R"(^http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})\s*$)");
    while (fgets(line, sizeof line, printed)) {
      std::cmatch match;
      if (std::regex_match(line, match, address)) {
        port = static_cast<uint16_t>(std::stoi(match[1]));
        token = match[2];
        break;
      }
    }
    ASSERT_NE(port, 0);
    const std::string headers = "Host: 127.0.0.1:" + std::to_string(port) + "\r\nX-Tallyra-Token: " + token + "\r\n";
    const auto call = [&](const Json& message) {
      return request(port, "POST /api/invoke HTTP/1.1\r\n" + headers, message.dump());
    };
    const Json project = {{"id", repo}, {"name", "History"}, {"path", repo}};
    ASSERT_EQ(call({{"command", "upsert_project"}, {"args", {{"project", project}}}}).status, 200);

    auto stream = open_stream(port, "POST /api/progress HTTP/1.1\r\n" + headers);
    ASSERT_EQ(stream->status, 200);
    // request() blocks until the connection closes, so the call needs a thread of its own. Its
    // answer is ignored, because the server is stopped in the middle of it.
    std::thread long_call([&] {
      call({{"command", "get_commit_activity"}, {"args", {{"path", repo}}}, {"call", "long"}});
    });
    ASSERT_TRUE(stream->wait_for(R"("call":"long","phase":"commits")", 60)) << stream->received;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the computation

    const auto stopped_at = std::chrono::steady_clock::now();
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    // Taken before the join, so that only the server's own shutdown is measured. The join comes
    // after the exit because the end of the process closes the connection on which the thread is
    // still reading.
    const auto took = std::chrono::steady_clock::now() - stopped_at;
    long_call.join();
    // Kept open until the server has ended: writing to a pipe that nobody reads would raise
    // SIGPIPE in it.
    fclose(printed);
    EXPECT_LT(took, std::chrono::seconds(1)) << "signal " << signal;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal;

    const fs::path store = home.path() / ".config/tallyra";
    auto stored = parse_json(testing::read_file(store / "local_projects.json"));
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(stored->dump(), Json::array({project}).dump());
    for (const auto& entry : fs::directory_iterator(store))  // no half-written replacement left
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace tallyra
