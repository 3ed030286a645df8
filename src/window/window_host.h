#pragma once
// What the window's signal handlers share. Lives on the stack of run_window
// for the whole main loop; touched only on the main thread.
#include <webkit2/webkit2.h>

#include <asio/thread_pool.hpp>

#include "dispatch/dispatcher.h"
#include "shell/drop_tracker.h"
#include "shell/scopes.h"

namespace tallyra {

struct WindowHost {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  Dispatcher* dispatcher = nullptr;
  FsScope* scope = nullptr;
  asio::thread_pool* shell_workers = nullptr;
  bool fullscreen = false;
  DropTracker drops = {};
};

// The "invoke" and "shell" message handlers.
void install_bridge(WindowHost& host, WebKitUserContentManager* manager);
// Forwards the web view's drag signals to the page as drop events.
void install_drop_forwarding(WindowHost& host);
// Answers "dialog.open_folder", "dialog.save" and "window.state" on the main thread.
void run_window_op(WindowHost& host, const std::string& op, const Json& params, std::function<void(Answer)> answer);

}  // namespace tallyra
