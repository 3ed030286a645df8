#include "browser/serve.h"

#include <glib-unix.h>
#include <libsoup/soup.h>
#include <sys/random.h>

#include <asio/thread_pool.hpp>
#include <list>
#include <memory>
#include <ostream>

#include "browser/request_checks.h"
#include "browser/serve_connections.h"
#include "dispatch/command_table.h"
#include "dispatch/dispatcher.h"
#include "host/bridge_endpoint.h"
#include "host/closing.h"
#include "shell/assets.h"
#include "shell/bridge_message.h"
#include "shell/shell_ops.h"

namespace tallyra {
namespace {

// The open progress streams (POST /api/progress): every event of every call
// goes to each of them; a page keeps the events of its own calls. While no
// stream is open (the page's first call may start before its stream connects),
// each call's latest event waits in a backlog that the next stream gets first.
// Main thread only.
class ProgressStreams {
 public:
  ProgressStreams() = default;
  ProgressStreams(const ProgressStreams&) = delete;
  ProgressStreams& operator=(const ProgressStreams&) = delete;
  ~ProgressStreams() {
    for (auto& stream : streams_) {
      g_signal_handlers_disconnect_by_data(stream.message, &stream);
      g_object_unref(stream.message);
    }
  }

  void open(SoupServerMessage* message) {
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_set_content_type(headers, "text/event-stream", nullptr);
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    soup_message_body_set_accumulate(body, FALSE);
    // A comment line, so that the client has the headers at once.
    static constexpr std::string_view kOpened = ": open\n\n";
    soup_message_body_append(body, SOUP_MEMORY_STATIC, kOpened.data(), kOpened.size());
    for (const ProgressEvent& event : backlog_.take()) {
      const std::string chunk = progress_stream_chunk(event);
      soup_message_body_append(body, SOUP_MEMORY_COPY, chunk.data(), chunk.size());
    }
    auto& stream = streams_.emplace_back(Stream{SOUP_SERVER_MESSAGE(g_object_ref(message)), this});
    g_signal_connect(message, "disconnected", G_CALLBACK(on_gone), &stream);
    g_signal_connect(message, "finished", G_CALLBACK(on_gone), &stream);
  }

  void send(const ProgressEvent& event) {
    if (streams_.empty()) return backlog_.keep(event);
    const std::string chunk = progress_stream_chunk(event);
    for (auto& stream : streams_) {
      soup_message_body_append(soup_server_message_get_response_body(stream.message), SOUP_MEMORY_COPY, chunk.data(),
                               chunk.size());
      soup_server_message_unpause(stream.message);
    }
  }

  // The call has answered: a stream opened later has no use for its progress.
  void ended(const std::string& call) { backlog_.forget(call); }

 private:
  struct Stream {
    SoupServerMessage* message;
    ProgressStreams* owner;
  };

  static void on_gone(SoupServerMessage* message, gpointer data) {
    auto* owner = static_cast<Stream*>(data)->owner;
    g_signal_handlers_disconnect_by_data(message, data);
    owner->streams_.remove_if([message](const Stream& s) { return s.message == message; });
    g_object_unref(message);
  }

  std::list<Stream> streams_;  // stable addresses for the signal handlers
  ProgressBacklog backlog_;
};

struct Server {
  Dispatcher* dispatcher;
  asio::thread_pool* shell_workers;
  FsScope* scope;
  std::string token;
  std::string page_cookie;  // opens the assets only (request_checks.h)
  uint16_t port = 0;
  ProgressStreams* progress = nullptr;
};

std::string random_token() {
  unsigned char bytes[16];
  size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n > 0) filled += static_cast<size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

void set_text(SoupServerMessage* message, unsigned status, const std::string& content_type, const std::string& body) {
  soup_server_message_set_status(message, status, nullptr);
  soup_server_message_set_response(message, content_type.c_str(), SOUP_MEMORY_COPY, body.data(), body.size());
}

// A bridge call answered later, from the main loop. The client may hang up
// meanwhile; then the answer is dropped.
class PendingCall {
 public:
  explicit PendingCall(SoupServerMessage* message) : message_(SOUP_SERVER_MESSAGE(g_object_ref(message))) {
    handler_ = g_signal_connect(
        message_, "disconnected",
        G_CALLBACK(+[](SoupServerMessage*, gpointer data) { static_cast<PendingCall*>(data)->gone_ = true; }), this);
    soup_server_message_pause(message_);
  }
  ~PendingCall() {
    g_signal_handler_disconnect(message_, handler_);
    g_object_unref(message_);
  }
  PendingCall(const PendingCall&) = delete;
  PendingCall& operator=(const PendingCall&) = delete;

  void send(const Result<std::string>& answer) {
    if (gone_) return;
    if (answer) {
      set_text(message_, SOUP_STATUS_OK, "application/json", *answer);
    } else {
      auto body = to_compact_json(Json{{"error", answer.error()}});
      set_text(message_, SOUP_STATUS_UNPROCESSABLE_ENTITY, "application/json", body ? *body : "{}");
    }
    soup_server_message_unpause(message_);
  }

 private:
  SoupServerMessage* message_;
  gulong handler_ = 0;
  bool gone_ = false;
};

// The request's body as the server holds it, without another copy.
class RequestBody {
 public:
  explicit RequestBody(SoupServerMessage* message)
      : bytes_(soup_message_body_flatten(soup_server_message_get_request_body(message))) {}
  ~RequestBody() { g_bytes_unref(bytes_); }
  RequestBody(const RequestBody&) = delete;
  RequestBody& operator=(const RequestBody&) = delete;
  std::string_view text() const {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes_, &size));
    return data ? std::string_view(data, size) : std::string_view{};
  }

 private:
  GBytes* bytes_;
};

void answer_api(Server& server, SoupServerMessage* message, std::string_view path) {
  if (path == "/api/progress") return server.progress->open(message);
  SendAnswer send = [pending = std::make_shared<PendingCall>(message)](const Result<std::string>& answer) {
    pending->send(answer);
  };
  const BridgeEndpoint endpoint{
      .dispatcher = server.dispatcher,
      .shell_workers = server.shell_workers,
      .shell_env = ShellEnv{HostMode::browser, server.scope},
      .progress = [streams = server.progress](const ProgressEvent& event) { streams->send(event); },
      .window_ops = nullptr,
      .call_ended = [streams = server.progress](const std::string& call) { streams->ended(call); },
  };
  const RequestBody body(message);
  if (path == "/api/invoke") return answer_invoke(endpoint, body.text(), std::move(send));
  answer_shell(endpoint, body.text(), std::move(send));
}

void answer_asset(Server& server, SoupServerMessage* message, std::string_view path, bool token_in_query) {
  auto asset = load_asset(path);
  if (!asset) return set_text(message, SOUP_STATUS_NOT_FOUND, "text/plain", "not found\n");
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  if (token_in_query) {
    // Later requests of the page (scripts, styles) are admitted by this
    // cookie, which is not the token: it opens no bridge call.
    const std::string cookie =
        std::string(kPageCookie) + "=" + server.page_cookie + "; Path=/; HttpOnly; SameSite=Strict";
    soup_message_headers_append(headers, "Set-Cookie", cookie.c_str());
  }
  soup_message_headers_replace(headers, "Content-Type", asset->mime_type.c_str());
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  soup_message_body_append_bytes(soup_server_message_get_response_body(message), asset->bytes);
  g_bytes_unref(asset->bytes);
}

std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = soup_message_headers_get_one(headers, name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// Answers at once the requests that may not go on, from their headers alone,
// so that no refused request's body is ever read: wrong token, host or
// origin, wrong method, a body of unannounced or excessive length. Also run
// as the normal handler's first step; true when the request was answered.
bool refused(Server& server, SoupServerMessage* message, const char* path, GHashTable* query) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  // The address of the page must not travel on to other sites.
  SoupMessageHeaders* response_headers = soup_server_message_get_response_headers(message);
  soup_message_headers_replace(response_headers, "Referrer-Policy", "no-referrer");
  soup_message_headers_replace(response_headers, "Cache-Control", "no-store");

  const char* query_token = query ? static_cast<const char*>(g_hash_table_lookup(query, "token")) : nullptr;
  const auto cookie_header = header(headers, "Cookie");
  const RequestFacts facts{
      .method = soup_server_message_get_method(message),
      .path = path,
      .host = header(headers, "Host"),
      .origin = header(headers, "Origin"),
      .token_header = header(headers, std::string(kTokenHeader).c_str()),
      .token_query = query_token ? std::optional<std::string_view>(query_token) : std::nullopt,
      .page_cookie = cookie_header ? cookie_value(*cookie_header, kPageCookie) : std::nullopt,
  };
  switch (admit(facts, {server.token, server.page_cookie})) {
    case Admission::unauthorized:
      set_text(message, SOUP_STATUS_UNAUTHORIZED, "text/plain", "refused: missing or wrong token\n");
      return true;
    case Admission::forbidden:
      set_text(message, SOUP_STATUS_FORBIDDEN, "text/plain", "refused: foreign host or origin\n");
      return true;
    case Admission::method_not_allowed:
      set_text(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "text/plain", "method not allowed\n");
      return true;
    case Admission::allow:
      break;
  }
  const SoupEncoding encoding = soup_message_headers_get_encoding(headers);
  const BodyFraming framing = encoding == SOUP_ENCODING_NONE             ? BodyFraming::none
                              : encoding == SOUP_ENCODING_CONTENT_LENGTH ? BodyFraming::length
                                                                         : BodyFraming::unknown;
  const auto length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
  if (const unsigned status = body_refusal(facts.path, framing, length)) {
    set_text(message, status, "text/plain",
             status == 411 ? "refused: the body's length must be given\n" : "refused: the body is too large\n");
    return true;
  }
  return false;
}

void handle_headers(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, gpointer data) {
  if (!refused(*static_cast<Server*>(data), message, path, query)) return;
  // The server still reads what the client sends before it answers: drop it
  // as it comes instead of holding it. A client that never sends it all is
  // cut off by the request deadline (serve_connections.h).
  soup_message_body_set_accumulate(soup_server_message_get_request_body(message), FALSE);
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Connection", "close");
}

void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, gpointer data) {
  auto& server = *static_cast<Server*>(data);
  if (refused(server, message, path, query)) return;
  const std::string_view api_path = path;
  if (is_api_path(api_path)) {
    if (api_path != "/api/invoke" && api_path != "/api/shell" && api_path != "/api/progress")
      return set_text(message, SOUP_STATUS_NOT_FOUND, "text/plain", "not found\n");
    return answer_api(server, message, api_path);
  }
  const char* query_token = query ? static_cast<const char*>(g_hash_table_lookup(query, "token")) : nullptr;
  const bool token_in_query = query_token && same_token(query_token, server.token);
  answer_asset(server, message, path, token_in_query);
}

}  // namespace

int run_server(uint16_t port, std::ostream& out, std::ostream& err) {
  Dispatcher dispatcher(command_table());
  asio::thread_pool shell_workers(2);
  FsScope scope;
  allow_default_trees(scope);
  ProgressStreams streams;
  Server server{&dispatcher, &shell_workers, &scope, random_token(), random_token(), 0, &streams};

  // Ready for the stop signals before anyone learns the address.
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  auto quit = +[](gpointer l) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(l));
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGINT, quit, loop);
  g_unix_signal_add(SIGTERM, quit, loop);

  SoupServer* soup = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "server-header", "Tallyra", nullptr));
  soup_server_add_early_handler(soup, nullptr, handle_headers, &server, nullptr);
  soup_server_add_handler(soup, nullptr, handle, &server, nullptr);
  ServeConnections connections;
  auto listening = connections.listen(soup, port);
  if (!listening) {
    err << "tallyra: cannot listen on 127.0.0.1:" << port << ": " << listening.error()
        << " (choose another port with --port N)\n";
    g_object_unref(soup);
    g_main_loop_unref(loop);
    return 1;
  }
  server.port = *listening;

  out << "Tallyra is running in browser mode. Open this address in a browser on this machine:\n"
      << "http://127.0.0.1:" << server.port << "/?token=" << server.token << std::endl;

  g_main_loop_run(loop);
  g_main_loop_unref(loop);

  soup_server_disconnect(soup);
  const int status = finish_calls(dispatcher, shell_workers);
  g_object_unref(soup);
  return status;
}

}  // namespace tallyra
