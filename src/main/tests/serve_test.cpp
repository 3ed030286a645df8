// Browser mode from outside: the real binary, real sockets, hand-written
// requests (so Host and Origin can lie the way a hostile page's would).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "main/json.h"
#include "main/tests/serve_client.h"
#include "main/tests/temp_home.h"

namespace tallyra {
namespace {
namespace fs = std::filesystem;

using testing::request;
using testing::Response;

// `tallyra serve --port 0` with a temporary home, stopped at the end.
class BrowserMode : public ::testing::Test {
 protected:
  // Runs once, before the first test: all tests share this server, its token and its home folder,
  // so what one test creates is still there for the next. Port 0 lets the system pick a free port,
  // which is read back here.
  static void SetUpTestSuite() {
    home = new testing::TempDir();
    const testing::ServeProcess server = testing::start_serve(home->path());
    pid = server.pid;
    port = server.port;
    token = server.token;
    ASSERT_NE(port, 0) << "no address printed";
  }
  // The server is stopped before its home folder object is deleted, so it never runs without it.
  static void TearDownTestSuite() {
    const int status = testing::stop_serve({pid, port, token});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stops cleanly on SIGTERM";
    delete home;
  }

  static std::string host() { return "127.0.0.1:" + std::to_string(port); }
  // `extra_headers` follows the request line directly, so each header in it must bring its own
  // CRLF.
  static Response post(const std::string& path, const std::string& body, const std::string& extra_headers) {
    return request(port, "POST " + path + " HTTP/1.1\r\n" + extra_headers, body);
  }

  // Static, because SetUpTestSuite fills these before any fixture object exists.
  static inline testing::TempDir* home = nullptr;
  static inline pid_t pid = 0;
  static inline uint16_t port = 0;
  static inline std::string token;
};

// A missing or wrong token gives 401; a foreign Host or Origin gives 403 even with the right
// token. Each case asks for a folder to be made, so its absence shows that the operation was
// refused before it ran and not merely answered with an error.
TEST_F(BrowserMode, RefusedRequestsRunNothing) {
  const std::string made = *home / "made";
  const std::string mkdir = R"({"op":"fs.mkdir","path":")" + made + R"("})";
  const std::string own_host = "Host: " + host() + "\r\n";
  const std::string good_token = "X-Tallyra-Token: " + token + "\r\n";
  const struct {
    const char* name;
    std::string headers;
    int status;
  } cases[] = {
      {"no token", own_host, 401},
      {"wrong token", own_host + "X-Tallyra-Token: " + std::string(32, '0') + "\r\n", 401},
      {"token in the query only", own_host, 401},
      {"rebound host", "Host: evil.example\r\n" + good_token, 403},
      {"rebound host with our port", "Host: evil.example:" + std::to_string(port) + "\r\n" + good_token, 403},
      {"foreign origin", own_host + good_token + "Origin: http://evil.example\r\n", 403},
  };
  for (const auto& c : cases) {
    // This one case carries the right token in the URL but no token header. The API still answers
    // 401, although the page itself accepts a token in its query.
    const std::string path = std::string(c.name) == "token in the query only" ? "/api/shell?token=" + token : "/api/shell";
    EXPECT_EQ(post(path, mkdir, c.headers).status, c.status) << c.name;
    EXPECT_FALSE(fs::exists(made)) << c.name;
  }
  // The same body with proper headers does make the folder, which proves that the refusals above
  // were not caused by a faulty request.
  auto allowed = post("/api/shell", mkdir, own_host + good_token + "Origin: http://" + host() + "\r\n");
  EXPECT_EQ(allowed.status, 200) << allowed.body;
  EXPECT_TRUE(fs::is_directory(made));
}

// A command that fails, a body that does not parse and an operation that browser mode lacks all
// give 422, while an unknown API path gives 404.
TEST_F(BrowserMode, CommandsAnswerThroughTheBridge) {
  const std::string headers = "Host: " + host() + "\r\nX-Tallyra-Token: " + token + "\r\n";
  auto languages = post("/api/invoke", R"({"command":"get_all_languages","args":{}})", headers);
  ASSERT_EQ(languages.status, 200);
  EXPECT_EQ(Json::parse(languages.body).size(), 53u);

  auto unknown = post("/api/invoke", R"({"command":"Load_Projects","args":{}})", headers);
  EXPECT_EQ(unknown.status, 422);
  EXPECT_EQ(unknown.body, R"({"error":"command Load_Projects not found"})");

  auto garbled = post("/api/invoke", "{", headers);
  EXPECT_EQ(garbled.status, 422);

  auto save = post("/api/shell", R"({"op":"dialog.save"})", headers);
  EXPECT_EQ(save.status, 422);
  EXPECT_EQ(save.body, R"({"error":"dialog.save is not available in browser mode"})");

  EXPECT_EQ(post("/api/other", "{}", headers).status, 404);
}

// The first visit brings the token in the query and receives it back as a cookie; later requests
// need only the cookie. With a valid cookie a missing asset is 404, so 401 is kept for requests
// without the right token.
TEST_F(BrowserMode, ThePageAndItsAssetsNeedTheToken) {
  auto get = [](const std::string& target, const std::string& headers) {
    return request(port, "GET " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n" + headers);
  };
  EXPECT_EQ(get("/", "").status, 401);
  auto page = get("/?token=" + token, "");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.headers.find("Content-Type: text/html"), std::string::npos) << page.headers;
  EXPECT_NE(page.headers.find("Set-Cookie: tallyra_token=" + token), std::string::npos) << page.headers;
  EXPECT_NE(page.headers.find("HttpOnly"), std::string::npos);
  EXPECT_NE(page.headers.find("Referrer-Policy: no-referrer"), std::string::npos);
  EXPECT_EQ(get("/index.html", "Cookie: tallyra_token=" + token + "\r\n").status, 200);
  EXPECT_EQ(get("/missing.js", "Cookie: tallyra_token=" + token + "\r\n").status, 404);
  EXPECT_EQ(get("/index.html", "Cookie: tallyra_token=" + std::string(32, 'f') + "\r\n").status, 401);
}

TEST_F(BrowserMode, ListensOnLoopbackOnly) {
  // /proc/net/tcp lists each listening socket's local address in hex.
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::vector<std::string> listeners;
  char port_hex[8];
  // The table writes ports as four upper-case hex digits: 1421 would become ":058D".
  std::snprintf(port_hex, sizeof port_hex, ":%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    // State 0A means listening. The table's heading line has the word "st" in this place and so is
    // skipped.
    if (state == "0A" && local.ends_with(port_hex)) listeners.push_back(local);
  }
  // The loopback address appears with its bytes reversed, as a little-endian machine prints it.
  // Comparing the whole list also fails on a second listener for the same port.
  EXPECT_EQ(listeners, std::vector<std::string>{std::string("0100007F") + port_hex});
  // The IPv6 table must show no listener on this port: a listening line has an all-zero remote
  // address followed by state 0A.
  std::ifstream table6("/proc/net/tcp6");
  while (std::getline(table6, line)) EXPECT_EQ(line.find(std::string(port_hex) + " 00000000000000000000000000000000:0000 0A"), std::string::npos);
}

}  // namespace
}  // namespace tallyra
