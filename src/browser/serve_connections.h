#pragma once
// Browser mode's connections, kept within bounds whatever the clients do.
// Any local user can connect to the loopback port, token or not, so:
//  - at most kMaxConnections stay open: a connection past that closes the one
//    that has waited longest for a request of its own (a client that
//    connects and sends nothing, or sends slowly, is the one that goes), so
//    descriptors never run out and the page's own calls still get in;
//  - a request (its line, headers and body) must arrive within
//    kRequestSeconds of the connection being ready for it, idle keep-alive
//    time included; a connection that misses it is closed;
//  - a connection whose call is being answered is closed by neither rule.
// Request bodies are bounded separately, before they are read (serve.cpp).
// Main thread only.
#include <libsoup/soup.h>

#include <cstdint>
#include <map>

#include "base/result.h"

namespace tallyra {

inline constexpr std::size_t kMaxConnections = 256;
inline constexpr unsigned kRequestSeconds = 30;
// Test seam: the request deadline in seconds instead of kRequestSeconds.
inline constexpr const char* kRequestSecondsEnv = "TALLYRA_REQUEST_SECONDS";

class ServeConnections {
 public:
  ServeConnections() = default;
  ~ServeConnections();
  ServeConnections(const ServeConnections&) = delete;
  ServeConnections& operator=(const ServeConnections&) = delete;

  // Listens on 127.0.0.1:`port` (0: any free port) for `server`, and watches
  // its connections from then on. Answers the port, or the system's error.
  Result<std::uint16_t> listen(SoupServer* server, std::uint16_t port);

 private:
  enum class State { waiting, answering, closing };
  struct Connection {
    State state = State::waiting;
    std::uint64_t waiting_since = 0;  // when it became ready for a request, as a count
    guint deadline = 0;               // the timer of the request awaited
  };

  static void on_request_started(SoupServer*, SoupServerMessage* message, gpointer self);
  static void on_got_body(SoupServerMessage* message, gpointer self);
  static gboolean on_deadline(gpointer data);
  static void on_socket_gone(gpointer self, GObject* socket);

  void await_request(GSocket* socket, Connection& connection);
  void evict_longest_waiting(GSocket* except);
  void shut(GSocket* socket, Connection& connection);
  static void cancel_deadline(Connection& connection);

  std::map<GSocket*, Connection> connections_;  // not owned; an entry goes with its socket
  std::uint64_t next_wait_ = 1;
  unsigned request_seconds_ = kRequestSeconds;
};

}  // namespace tallyra
