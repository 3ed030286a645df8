// Files dropped from outside reach the page's DOM only partly, so the shell
// reads the dropped URIs from GTK itself and tells the page through events.
#include "window/window_host.h"

namespace tallyra {
namespace {

void send_to_page(WindowHost& host, const std::optional<DropEvent>& event) {
  if (!event || !host.view) return;
  const std::string script = drop_event_script(*event);
  webkit_web_view_evaluate_javascript(host.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

gboolean on_motion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer data) {
  static_cast<WindowHost*>(data)->drops.on_motion();
  return FALSE;  // the web view still handles the drag
}

void on_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  gchar** uris = gtk_selection_data_get_uris(selection);
  if (!uris) return;  // not a drag of files
  std::vector<std::string> list;
  for (gchar** uri = uris; *uri; ++uri) list.emplace_back(*uri);
  g_strfreev(uris);
  send_to_page(host, host.drops.on_data(paths_from_uris(list)));
}

gboolean on_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  send_to_page(host, host.drops.on_drop());
  return FALSE;
}

void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  host.drops.on_leave();
  g_idle_add(
      [](gpointer d) -> gboolean {
        auto& h = *static_cast<WindowHost*>(d);
        send_to_page(h, h.drops.on_leave_settled());
        return G_SOURCE_REMOVE;
      },
      &host);
}

}  // namespace

void install_drop_forwarding(WindowHost& host) {
  g_signal_connect(host.view, "drag-motion", G_CALLBACK(on_motion), &host);
  g_signal_connect(host.view, "drag-data-received", G_CALLBACK(on_data), &host);
  g_signal_connect(host.view, "drag-drop", G_CALLBACK(on_drop), &host);
  g_signal_connect(host.view, "drag-leave", G_CALLBACK(on_leave), &host);
}

}  // namespace tallyra
