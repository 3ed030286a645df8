#pragma once
// Sends work from a worker thread to the GLib main loop, the only thread that
// may touch GTK, WebKit, JavaScriptCore and libsoup objects.
#include <glib.h>

#include <functional>
#include <memory>

namespace tallyra {

inline void post_to_main(std::function<void()> work) {
  auto* task = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace tallyra
