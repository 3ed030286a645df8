#pragma once
// Browser mode's admission rules, as a pure function of what a request says.
// A page on another site can make the browser send requests to the loopback
// port (cross-site requests, DNS rebinding), so each request must prove that
// it comes from our own page: a loopback Host, no Origin other than that
// Host's, and the token. The Host's port is not checked, so a forwarded port
// (ssh -L 8080:127.0.0.1:1421) works.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyra {

struct RequestFacts {
  std::string_view method = {};
  std::string_view path = {};  // without the query
  std::optional<std::string_view> host = std::nullopt;
  std::optional<std::string_view> origin = std::nullopt;
  std::optional<std::string_view> token_header = std::nullopt;  // X-Tallyra-Token
  std::optional<std::string_view> token_query = std::nullopt;   // ?token= of the page's address
  std::optional<std::string_view> page_cookie = std::nullopt;   // set when the page was first opened
};

enum class Admission {
  allow,
  unauthorized,        // 401: no token, or the wrong one
  forbidden,           // 403: foreign Host or Origin
  method_not_allowed,  // 405
};

// Two secrets, both random per run. The token opens everything and travels
// in the page's address and in the bridge's header only. The page cookie
// opens the page's assets only: cookies are not kept apart by port, so any
// other service on 127.0.0.1 that the browser visits receives it, and it must
// not open the bridge.
struct ServerIdentity {
  std::string_view token;
  std::string_view page_cookie = {};
};

inline constexpr std::string_view kTokenHeader = "X-Tallyra-Token";
inline constexpr std::string_view kPageCookie = "tallyra_page";

// True for the bridge's endpoints (/api/...), which only accept POST with the
// token header; assets accept GET/HEAD with the token (header or address) or
// the page cookie.
bool is_api_path(std::string_view path);

Admission admit(const RequestFacts& request, const ServerIdentity& server);

// The largest request body accepted: a bridge call's message. The largest the
// page sends is the Home dashboard's cached payload (its project lists and
// per-language rows, well under a megabyte even for thousands of projects);
// exports in browser mode are downloads and never travel as requests.
inline constexpr std::uint64_t kMaxRequestBodyBytes = 32u << 20;

// How a request announces its body, from its headers.
enum class BodyFraming {
  none,     // no body
  length,   // Content-Length
  unknown,  // chunked, or read until the connection closes
};

// The status that refuses a request's body before any of it is read, or 0
// when it may be read: 411 when its length is not announced (the page always
// announces it), 413 when it is longer than the path accepts (the bridge
// kMaxRequestBodyBytes, anything else none at all).
unsigned body_refusal(std::string_view path, BodyFraming framing, std::uint64_t length);

// Compares in time independent of where the first difference is.
bool same_token(std::string_view a, std::string_view b);

// The value of one cookie in a Cookie header.
std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name);

}  // namespace tallyra
