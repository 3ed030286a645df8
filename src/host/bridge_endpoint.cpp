#include "host/bridge_endpoint.h"

#include <asio/post.hpp>
#include <utility>

#include "base/json.h"
#include "host/main_thread.h"

namespace tallyra {
namespace {

// Takes the answer from any thread and sends it from the main loop, where the
// last reference to the host's pending reply (and its GObjects) is dropped.
Reply reply_from_anywhere(SendAnswer send) {
  return [send = std::move(send)](Result<std::string> answer) mutable {
    post_to_main([send = std::move(send), answer = std::move(answer)] { send(answer); });
  };
}

Result<std::string> as_text(const Answer& answer) {
  TALLYRA_RETURN_IF_ERROR(answer);
  return to_compact_json(*answer);
}

}  // namespace

void answer_invoke(const BridgeEndpoint& endpoint, std::string_view text, SendAnswer send) {
  auto request = parse_command_request(text);
  if (!request) return send(Error{request.error()});
  CallListener listener;
  if (!request->call.empty() && endpoint.progress) {
    // Posted like the reply, so every event reaches the page before it.
    listener = {request->call, [progress = endpoint.progress](const ProgressEvent& event) {
                  post_to_main([progress, event] { progress(event); });
                }};
  }
  if (!request->call.empty() && endpoint.call_ended) {
    // Runs after the answer, itself posted after the call's events.
    send = [send = std::move(send), ended = endpoint.call_ended,
            call = request->call](const Result<std::string>& answer) {
      send(answer);
      ended(call);
    };
  }
  // Unknown names are answered at once on this thread; the rest on a worker.
  endpoint.dispatcher->dispatch(std::move(request->command), std::move(request->args),
                                reply_from_anywhere(std::move(send)), std::move(listener));
}

void answer_shell(const BridgeEndpoint& endpoint, std::string_view text, SendAnswer send) {
  auto request = parse_shell_request(text);
  if (!request) return send(Error{request.error()});
  if (endpoint.window_ops && is_window_op(request->op)) {
    endpoint.window_ops(*request, [send = std::move(send)](const Answer& answer) { send(as_text(answer)); });
    return;
  }
  asio::post(*endpoint.shell_workers,
             [env = endpoint.shell_env, request = std::move(*request), reply = reply_from_anywhere(std::move(send))] {
               reply(as_text(run_shell_op(env, request)));
             });
}

}  // namespace tallyra
