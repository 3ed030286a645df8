#pragma once
// Sends work from a worker thread to the GLib main loop, the only thread that
// may touch GTK, WebKit, JavaScriptCore and libsoup objects.
#include <glib.h>

#include <functional>
#include <memory>

// GLib hands the task over through its own futex-based locks, which
// ThreadSanitizer cannot see; the hand-over is marked on the task's address so
// the work's captures do not read as raced. Nothing in other builds.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TALLYRA_MARK_HANDOFFS 1
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif
#endif

namespace tallyra {

inline void post_to_main(std::function<void()> work) {
  auto* task = new std::function<void()>(std::move(work));
#ifdef TALLYRA_MARK_HANDOFFS
  __tsan_release(task);
#endif
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
#ifdef TALLYRA_MARK_HANDOFFS
        __tsan_acquire(data);
#endif
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace tallyra
