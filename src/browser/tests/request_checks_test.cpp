/*
 * Runs the request checks on plain values, with no server or socket: admit on method, path, host,
 * origin and credentials, body_refusal on the announced body, and cookie_value on raw Cookie
 * headers. The first two are driven by tables, where a new case is one more row.
 */
#include "browser/request_checks.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

// 32 hex digits, the shape random_token in serve.cpp gives its 16 bytes. The two secrets differ so
// that rows can put one in the other's place and expect a refusal.
constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef";
constexpr std::string_view kPageSecret = "fedcba9876543210fedcba9876543210";
constexpr ServerIdentity kServer{kToken, kPageSecret};

// Refused rows keep the rest of the request admissible, so the expected value points at a single
// check. A row that breaks two rules would also depend on the order of the checks.
TEST(BrowserModeAdmission, OnlyOurOwnPageGetsIn) {
  using A = Admission;
  const std::string_view host = "127.0.0.1:1421";
  // As long as the token and different only in its last digit, so a comparison of lengths or of a
  // prefix would let it through and fail the test.
  const std::string_view wrong = "0123456789abcdef0123456789abcdee";
  const struct {
    const char* name;
    // Filled by position: method, path, host, origin, token header, query token, page cookie.
    // Trailing fields left out, and those given as {}, are absent; "" is present but empty, which
    // must be refused as well. Reordering RequestFacts would silently change what the rows mean,
    // as most fields share a type.
    RequestFacts request;
    Admission expected;
  } cases[] = {
      {"call with token", {"POST", "/api/invoke", host, std::nullopt, kToken}, A::allow},
      {"call from own origin", {"POST", "/api/shell", "localhost:1421", "http://localhost:1421", kToken}, A::allow},
      {"call without token", {"POST", "/api/invoke", host}, A::unauthorized},
      {"call with wrong token", {"POST", "/api/invoke", host, std::nullopt, wrong}, A::unauthorized},
      {"call with empty token", {"POST", "/api/invoke", host, std::nullopt, ""}, A::unauthorized},
      {"call with token only in cookie", {"POST", "/api/invoke", host, {}, {}, {}, kToken}, A::unauthorized},
      {"call with the page cookie", {"POST", "/api/invoke", host, {}, {}, {}, kPageSecret}, A::unauthorized},
      {"call with the page cookie as header", {"POST", "/api/shell", host, {}, kPageSecret}, A::unauthorized},
      {"progress with the page cookie", {"POST", "/api/progress", host, {}, {}, {}, kPageSecret}, A::unauthorized},
      {"call with token only in query", {"POST", "/api/invoke", host, {}, {}, kToken}, A::unauthorized},
      {"rebound host name", {"POST", "/api/invoke", "evil.example:1421", std::nullopt, kToken}, A::forbidden},
      {"rebound host, no port", {"POST", "/api/invoke", "evil.example", std::nullopt, kToken}, A::forbidden},
      {"forwarded port", {"POST", "/api/invoke", "127.0.0.1:8080", "http://127.0.0.1:8080", kToken}, A::allow},
      {"IPv6 loopback", {"POST", "/api/invoke", "[::1]:1421", std::nullopt, kToken}, A::allow},
      {"origin on another port", {"POST", "/api/invoke", host, "http://127.0.0.1:3000", kToken}, A::forbidden},
      {"origin of another loopback name", {"POST", "/api/invoke", host, "http://localhost:1421", kToken}, A::forbidden},
      {"loopback-looking name",
       {"POST", "/api/invoke", "127.0.0.1.evil.example:1421", std::nullopt, kToken},
       A::forbidden},
      {"empty port", {"POST", "/api/invoke", "127.0.0.1:", std::nullopt, kToken}, A::forbidden},
      {"no host", {"POST", "/api/invoke", std::nullopt, std::nullopt, kToken}, A::forbidden},
      {"foreign origin", {"POST", "/api/invoke", host, "http://evil.example", kToken}, A::forbidden},
      {"null origin", {"POST", "/api/invoke", host, "null", kToken}, A::forbidden},
      {"https origin", {"POST", "/api/invoke", host, "https://127.0.0.1:1421", kToken}, A::forbidden},
      {"origin with suffix", {"POST", "/api/invoke", host, "http://127.0.0.1:1421.evil", kToken}, A::forbidden},
      {"GET on the bridge", {"GET", "/api/invoke", host, std::nullopt, kToken}, A::method_not_allowed},
      {"page with query token", {"GET", "/", host, {}, {}, kToken}, A::allow},
      {"asset with the page cookie", {"GET", "/assets/app.js", "LOCALHOST:1421", {}, {}, {}, kPageSecret}, A::allow},
      {"asset with the token as cookie", {"GET", "/assets/app.js", host, {}, {}, {}, kToken}, A::unauthorized},
      {"asset with an empty cookie", {"GET", "/assets/app.js", host, {}, {}, {}, ""}, A::unauthorized},
      {"page without token", {"GET", "/", host}, A::unauthorized},
      {"page with wrong cookie", {"GET", "/", host, {}, {}, {}, wrong}, A::unauthorized},
      {"page from foreign host", {"GET", "/", "evil.example:1421", {}, {}, kToken}, A::forbidden},
      {"POST to a page", {"POST", "/", host, {}, {}, kToken}, A::method_not_allowed},
  };
  for (const auto& c : cases) EXPECT_EQ(admit(c.request, kServer), c.expected) << c.name;
  // A server without a page cookie admits no cookie at all.
  EXPECT_EQ(admit({"GET", "/", host, {}, {}, {}, ""}, ServerIdentity{kToken}), A::unauthorized);
}

// The limit is inclusive for bridge calls: kMaxRequestBodyBytes passes and one byte more gives
// 413. Page paths may announce a length of 0, but a single byte is refused. Unknown framing gives
// 411 on both kinds of path, although the length in those rows is 0.
TEST(BrowserModeAdmission, BodiesAreJudgedBeforeTheyAreRead) {
  using F = BodyFraming;
  const struct {
    const char* path;
    BodyFraming framing;
    // Unsigned, so the row with all bits set stands for the largest length, which is also what -1
    // becomes in the cast in serve.cpp.
    std::uint64_t length;
    // 0 means not refused; any other value is the HTTP status to answer with.
    unsigned status;
  } cases[] = {
      {"/api/invoke", F::length, 40, 0},
      {"/api/invoke", F::length, kMaxRequestBodyBytes, 0},
      {"/api/shell", F::length, kMaxRequestBodyBytes + 1, 413},
      {"/api/invoke", F::length, ~std::uint64_t{0}, 413},
      {"/api/invoke", F::none, 0, 0},
      {"/api/invoke", F::unknown, 0, 411},
      {"/", F::none, 0, 0},
      {"/", F::length, 0, 0},
      {"/index.html", F::length, 1, 413},
      {"/index.html", F::unknown, 0, 411},
  };
  for (const auto& c : cases)
    EXPECT_EQ(body_refusal(c.path, c.framing, c.length), c.status) << c.path << " " << c.length;
}

TEST(BrowserModeAdmission, CookieValues) {
  EXPECT_EQ(cookie_value("a=1; tallyra_token=abc; b=2", "tallyra_token"), "abc");
  EXPECT_EQ(cookie_value("tallyra_token=abc", "tallyra_token"), "abc");
  // The whole name must match: a cookie whose name merely ends in the wanted one does not count.
  EXPECT_EQ(cookie_value("xtallyra_token=abc", "tallyra_token"), std::nullopt);
  // A missing cookie gives nullopt, not an empty string, so that callers can tell absent from
  // empty.
  EXPECT_EQ(cookie_value("", "tallyra_token"), std::nullopt);
}

}  // namespace
}  // namespace tallyra
