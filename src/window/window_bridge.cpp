// The page's calls into the native side. Each message is JSON text; the answer
// goes back as JSON text (the page parses it) or as an error message, from the
// main loop, in whatever order the work finishes. A reload while calls run
// leaves their replies with nobody to receive them, which WebKit drops.
#include <memory>

#include "host/bridge_endpoint.h"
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

std::string message_text(JSCValue* value) {
  gchar* text = jsc_value_to_string(value);
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

BridgeEndpoint endpoint_of(WindowHost& host) {
  return BridgeEndpoint{
      .dispatcher = host.dispatcher,
      .shell_workers = host.shell_workers,
      .shell_env = ShellEnv{HostMode::window, host.scope},
      .progress =
          [&host](const ProgressEvent& event) {
            if (!host.view) return;
            const std::string script = progress_event_script(event);
            webkit_web_view_evaluate_javascript(host.view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
          },
      .window_ops =
          [&host](const ShellRequest& request, std::function<void(Answer)> answer) {
            run_window_op(host, request.op, request.params, std::move(answer));
          },
      .call_ended = nullptr,  // the window sends progress as it comes; nothing is kept
  };
}

SendAnswer send_to(WebKitScriptMessageReply* reply, JSCValue* value) {
  return [pending = std::make_shared<PendingReply>(reply, value)](const Result<std::string>& answer) {
    pending->send(answer);
  };
}

gboolean on_invoke(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  answer_invoke(endpoint_of(host), message_text(value), send_to(reply, value));
  return TRUE;
}

gboolean on_shell(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  answer_shell(endpoint_of(host), message_text(value), send_to(reply, value));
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
