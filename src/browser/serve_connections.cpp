/*
 * Binds the loopback listener and keeps one entry for each client socket that has begun a request.
 * The start of a request arms a timer and marks the entry as waiting; the complete body cancels
 * the timer and marks it as answering. A missed deadline or too many connections lead to shut,
 * which only shuts the socket down. The entry itself is erased later, by the weak reference that
 * fires when the socket object goes. All callbacks share the map, so they must run on one thread.
 */
#include "browser/serve_connections.h"

#include <cstdlib>
#include <string>

namespace tallyra {
namespace {

// Set on a socket whose deadline timer runs: the guard, for the timer.
constexpr const char* kGuardKey = "tallyra-connections";

// Takes whole seconds from 1 to 3600 and otherwise falls back to kRequestSeconds. strtol stops at
// the first non-digit: "45x" gives 45, while "abc" gives 0 and so 30.
unsigned request_seconds_from_environment() {
  const char* text = std::getenv(kRequestSecondsEnv);
  if (!text || !*text) return kRequestSeconds;
  const long seconds = std::strtol(text, nullptr, 10);
  return seconds > 0 && seconds <= 3600 ? static_cast<unsigned>(seconds) : kRequestSeconds;
}

// Takes ownership of a non-null error; the message is copied out before the free.
Error error_of(GError* error) {
  std::string message = error->message;
  g_error_free(error);
  return Error{message};
}

}  // namespace

// Sockets may outlive this object, so their timers and weak references are withdrawn first; either
// would otherwise call back into freed memory.
ServeConnections::~ServeConnections() {
  for (auto& [socket, connection] : connections_) {
    cancel_deadline(connection);
    g_object_weak_unref(G_OBJECT(socket), on_socket_gone, this);
  }
}

Result<std::uint16_t> ServeConnections::listen(SoupServer* server, std::uint16_t port) {
  request_seconds_ = request_seconds_from_environment();
  GError* error = nullptr;
  GSocket* listener = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  if (!listener) return error_of(error);
  // Connections wait here while the main loop is busy; the default of ten
  // would turn a burst of the page's own calls away.
  g_socket_set_listen_backlog(listener, 128);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, port);
  // The chain stops at the first failure, so at most one step sets the error that error_of then
  // frees.
  const bool ready = g_socket_bind(listener, address, TRUE, &error) && g_socket_listen(listener, &error) &&
                     soup_server_listen_socket(server, listener, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!ready) {
    g_object_unref(listener);
    return error_of(error);
  }
  // With port 0 the system picks the port during the bind, so the real number is read back from
  // the socket.
  GSocketAddress* bound = g_socket_get_local_address(listener, nullptr);
  const auto bound_port = static_cast<std::uint16_t>(g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound)));
  g_object_unref(bound);
  g_object_unref(listener);  // the server holds it
  g_signal_connect(server, "request-started", G_CALLBACK(on_request_started), this);
  return bound_port;
}

// A new request begins on a connection, new or kept alive: it waits for it.
void ServeConnections::on_request_started(SoupServer*, SoupServerMessage* message, gpointer self) {
  auto& guard = *static_cast<ServeConnections*>(self);
  GSocket* socket = soup_server_message_get_socket(message);
  if (!socket) return;
  // A kept-alive connection finds its old entry here, so the weak reference and the count below
  // happen once per socket.
  auto [entry, added] = guard.connections_.try_emplace(socket);
  if (added) {
    g_object_weak_ref(G_OBJECT(socket), on_socket_gone, self);
    g_object_set_data(G_OBJECT(socket), kGuardKey, self);
    std::size_t open = 0;
    // The newcomer is already in the map and counted, closing ones are not: with 256 others open
    // this gives 257, and one is shut.
    for (const auto& [other, connection] : guard.connections_) open += connection.state != State::closing;
    if (open > kMaxConnections) guard.evict_longest_waiting(socket);
  }
  // A socket already shut must not go back to waiting or get a new timer.
  if (entry->second.state == State::closing) return;
  guard.await_request(socket, entry->second);
  // Once the whole request is in, the connection is answering it.
  g_signal_connect(message, "got-body", G_CALLBACK(on_got_body), self);
}

void ServeConnections::on_got_body(SoupServerMessage* message, gpointer self) {
  auto& guard = *static_cast<ServeConnections*>(self);
  auto found = guard.connections_.find(soup_server_message_get_socket(message));
  if (found == guard.connections_.end() || found->second.state == State::closing) return;
  cancel_deadline(found->second);
  found->second.state = State::answering;
}

gboolean ServeConnections::on_deadline(gpointer data) {
  auto* socket = static_cast<GSocket*>(data);
  // The timer carries only the socket, so the guard comes from the data set when the entry was
  // made.
  auto& guard = *static_cast<ServeConnections*>(g_object_get_data(G_OBJECT(socket), kGuardKey));
  auto found = guard.connections_.find(socket);
  if (found != guard.connections_.end()) {
    found->second.deadline = 0;  // this source ends with this call
    guard.shut(socket, found->second);
  }
  return G_SOURCE_REMOVE;
}

// The socket is being disposed of at this point: its address serves only as a map key.
void ServeConnections::on_socket_gone(gpointer self, GObject* socket) {
  auto& guard = *static_cast<ServeConnections*>(self);
  auto found = guard.connections_.find(reinterpret_cast<GSocket*>(socket));
  if (found == guard.connections_.end()) return;
  cancel_deadline(found->second);
  guard.connections_.erase(found);
}

void ServeConnections::await_request(GSocket* socket, Connection& connection) {
  cancel_deadline(connection);
  connection.state = State::waiting;
  // A running count instead of a clock: no two waits are equal, and the smallest number has waited
  // longest.
  connection.waiting_since = next_wait_++;
  // The entry, and with it this timer, goes before the socket does.
  connection.deadline = g_timeout_add_seconds(request_seconds_, on_deadline, socket);
}

// Passes over answering connections and the newcomer itself. If no other one is waiting, nothing
// is shut and the newcomer stays.
void ServeConnections::evict_longest_waiting(GSocket* except) {
  auto longest = connections_.end();
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->first != except && it->second.state == State::waiting &&
        (longest == connections_.end() || it->second.waiting_since < longest->second.waiting_since))
      longest = it;
  }
  if (longest != connections_.end()) shut(longest->first, longest->second);
}

// Leaves the entry in the map, since the socket still exists; a second call changes nothing.
void ServeConnections::shut(GSocket* socket, Connection& connection) {
  cancel_deadline(connection);
  if (connection.state == State::closing) return;
  connection.state = State::closing;
  // The server's read ends, and it lets the connection go.
  g_socket_shutdown(socket, TRUE, TRUE, nullptr);
}

void ServeConnections::cancel_deadline(Connection& connection) {
  if (connection.deadline) g_source_remove(connection.deadline);
  // Zero means no timer, which makes repeated calls harmless; removing an id whose source is gone
  // makes GLib complain.
  connection.deadline = 0;
}

}  // namespace tallyra
