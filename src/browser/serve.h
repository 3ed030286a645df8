#pragma once
// Browser mode: the packed front end and the same bridge over HTTP, for
// machines without a desktop. Listens on 127.0.0.1 only and admits only
// requests that carry the session's random token (see request_checks.h).
#include <cstdint>
#include <iosfwd>

namespace tallyra {

inline constexpr uint16_t kDefaultServePort = 1421;

// Serves until SIGINT or SIGTERM; prints the page's one URL on `out`.
// Port 0 picks a free port. Returns the process exit code.
int run_server(uint16_t port, std::ostream& out, std::ostream& err);

}  // namespace tallyra
