/*
 * Decides from a request's stated facts alone whether to serve it, and whether its body may be
 * read. Admission runs from the Host through the Origin and the method to the secrets, and the
 * first failed check sets the answer. The path splits the rules in two: API calls need the token
 * in the header, while assets accept further proofs.
 */
#include "browser/request_checks.h"

#include <string>

namespace tallyra {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, so the result does not depend on the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A loopback name as the browser writes it in Host: "name" or "name:port".
bool is_loopback_authority(std::string_view authority) {
  const auto colon = authority.rfind(':');
  std::string_view name = authority;
  // A closing bracket at the end means that the last colon belongs to a bare IPv6 address: "[::1]"
  // is kept whole, while "[::1]:8080" splits into "[::1]" and "8080".
  if (colon != std::string_view::npos && authority.back() != ']') {
    const auto port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
    name = authority.substr(0, colon);
  }
  for (std::string_view loopback : {"127.0.0.1", "localhost", "[::1]"})
    if (iequals(name, loopback)) return true;
  return false;
}

}  // namespace

bool is_api_path(std::string_view path) { return path.starts_with("/api/"); }

unsigned body_refusal(std::string_view path, BodyFraming framing, std::uint64_t length) {
  const std::uint64_t limit = is_api_path(path) ? kMaxRequestBodyBytes : 0;
  switch (framing) {
    case BodyFraming::none:
      return 0;
    case BodyFraming::unknown:
      return 411;
    case BodyFraming::length:
      // Outside the API the limit is 0, so an announced length of 0 still passes and 1 gives 413.
      return length > limit ? 413 : 0;
  }
  return 400;
}

bool same_token(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Gathers the differing bits of all bytes instead of stopping at the first mismatch, which would
  // make the time depend on its position.
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const auto end = header.find(';');
    std::string_view pair = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const auto eq = pair.find('=');
    // Splits at the first '=', so "a=1; b=x=y" gives "x=y" for b. The first cookie of that name
    // wins, and the view points into `header`.
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
  }
  return std::nullopt;
}

Admission admit(const RequestFacts& request, const ServerIdentity& server) {
  if (!request.host || !is_loopback_authority(*request.host)) return Admission::forbidden;
  if (request.origin && !iequals(*request.origin, "http://" + std::string(*request.host))) return Admission::forbidden;
  const bool api = is_api_path(request.path);
  if (api ? request.method != "POST" : (request.method != "GET" && request.method != "HEAD"))
    return Admission::method_not_allowed;

  auto matches = [&](const std::optional<std::string_view>& t) { return t && same_token(*t, server.token); };
  // An empty server cookie switches this route off; without that test an empty cookie in the
  // request would match it, as same_token finds two empty strings equal.
  const bool cookie_ok =
      !server.page_cookie.empty() && request.page_cookie && same_token(*request.page_cookie, server.page_cookie);
  // The bridge's calls carry the header, which a page of another site cannot
  // send here without the browser asking first.
  const bool token_ok =
      api ? matches(request.token_header) : matches(request.token_header) || matches(request.token_query) || cookie_ok;
  return token_ok ? Admission::allow : Admission::unauthorized;
}

}  // namespace tallyra
