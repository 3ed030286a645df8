// The page's calls into the native side. Each message is JSON text; the answer
// goes back as JSON text (the page parses it) or as an error message, from the
// main loop, in whatever order the work finishes. A reload while calls run
// leaves their replies with nobody to receive them, which WebKit drops.
#include <asio/post.hpp>

#include "shell/bridge_message.h"
#include "host/main_thread.h"
#include "shell/shell_ops.h"
#include "window/window_host.h"

namespace tallyra {
namespace {

// One pending reply and the JavaScript context the message came from (answer
// values must be built there).
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCValue* message)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Main thread only.
  void send(const Result<std::string>& answer) {
    if (answer) {
      GBytes* bytes = g_bytes_new(answer->data(), answer->size());
      JSCValue* value = jsc_value_new_string_from_bytes(context_, bytes);
      g_bytes_unref(bytes);
      webkit_script_message_reply_return_value(reply_, value);
      g_object_unref(value);
    } else {
      webkit_script_message_reply_return_error_message(reply_, answer.error().c_str());
    }
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// Takes the answer from any thread and sends it from the main loop.
std::function<void(Result<std::string>)> reply_from_anywhere(std::shared_ptr<PendingReply> pending) {
  // The last reference is dropped on the main thread, where its GObjects live.
  return [pending = std::move(pending)](Result<std::string> answer) mutable {
    post_to_main([pending = std::move(pending), answer = std::move(answer)] { pending->send(answer); });
  };
}

Result<std::string> as_text(const Answer& answer) {
  if (!answer) return Error{answer.error()};
  return to_compact_json(*answer);
}

std::string message_text(JSCValue* value) {
  gchar* text = jsc_value_to_string(value);
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

gboolean on_invoke(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  auto pending = std::make_shared<PendingReply>(reply, value);
  auto request = parse_command_request(message_text(value));
  if (!request) {
    pending->send(Error{request.error()});
    return TRUE;
  }
  CallListener listener;
  if (!request->call.empty()) {
    // Posted like the reply, so every event reaches the page before it.
    listener = {request->call, [&host](const ProgressEvent& event) {
                  post_to_main([&host, script = progress_event_script(event)] {
                    if (host.view)
                      webkit_web_view_evaluate_javascript(host.view, script.c_str(), static_cast<gssize>(script.size()),
                                                          nullptr, nullptr, nullptr, nullptr, nullptr);
                  });
                }};
  }
  // Unknown names are answered at once on this thread; the rest on a worker.
  host.dispatcher->dispatch(std::move(request->command), std::move(request->args), reply_from_anywhere(pending),
                            std::move(listener));
  return TRUE;
}

gboolean on_shell(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  auto pending = std::make_shared<PendingReply>(reply, value);
  auto request = parse_shell_request(message_text(value));
  if (!request) {
    pending->send(Error{request.error()});
    return TRUE;
  }
  if (is_window_op(request->op)) {
    run_window_op(host, request->op, request->params,
                  [pending](Answer answer) { pending->send(as_text(answer)); });
    return TRUE;
  }
  asio::post(*host.shell_workers,
             [env = ShellEnv{HostMode::window, host.scope}, request = std::move(*request),
              send = reply_from_anywhere(pending)] { send(as_text(run_shell_op(env, request))); });
  return TRUE;
}

}  // namespace

void install_bridge(WindowHost& host, WebKitUserContentManager* manager) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "invoke", nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "shell", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::invoke", G_CALLBACK(on_invoke), &host);
  g_signal_connect(manager, "script-message-with-reply-received::shell", G_CALLBACK(on_shell), &host);
}

}  // namespace tallyra
