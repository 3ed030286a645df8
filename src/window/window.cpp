#include "window/window.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "dispatch/command_table.h"
#include "host/closing.h"
#include "shell/assets.h"
#include "shell/shell_config.h"
#include "window/window_host.h"

namespace tallyra {
namespace {

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  auto asset = load_asset(webkit_uri_scheme_request_get_path(request));
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, asset.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_bytes(asset->bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(asset->bytes)));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, asset->mime_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(asset->bytes);
}

#ifdef TALLYRA_DEV_SERVER
constexpr bool kDevServer = true;
#else
constexpr bool kDevServer = false;
#endif

// Only the app's own pages may load: whatever the web view shows can reach the
// bridge. Dropped files must not replace the page either, and no second window
// may open.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!uri || !navigation_allowed(uri, kDevServer)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  static_cast<WindowHost*>(data)->fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

// WebDriver asks for the browsing context through the automation session; the
// answer is the one web view of the one window.
WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<WindowHost*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kProductName);
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), data);
}

void on_view_close(WebKitWebView*, gpointer data) {
  gtk_widget_destroy(GTK_WIDGET(static_cast<WindowHost*>(data)->window));
}

void make_transparent(GtkWidget* window, WebKitWebView* view) {
  // Without a compositor the transparent areas show black; the page paints
  // its own background.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) gtk_widget_set_visual(window, rgba);
  gtk_widget_set_app_paintable(window, TRUE);
  const GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
}

}  // namespace

bool display_available(int* argc, char*** argv) {
  // The identity must be set before GTK starts: it names the window class.
  g_set_prgname(kIdentifier);
  g_set_application_name(kProductName);
  if (!gtk_init_check(argc, argv)) return false;
  gdk_set_program_class(kIdentifier);
  return true;
}

int run_window(const WindowOptions& options) {
  Dispatcher dispatcher(command_table());
  asio::thread_pool shell_workers(2);
  FsScope scope;
  allow_default_trees(scope);
  WindowHost host{.dispatcher = &dispatcher, .scope = &scope, .shell_workers = &shell_workers};

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, std::string(kAssetScheme).c_str(), serve_asset, nullptr, nullptr);
  if (options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &host);
  }

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  install_bridge(host, manager);
  host.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                           manager, "is-controlled-by-automation", options.automation, nullptr));
  g_object_unref(manager);
  WebKitSettings* settings = webkit_web_view_get_settings(host.view);
  if (options.automation) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  // Composited rendering draws every frame through OpenGL. Without a GPU (virtual
  // and remote desktops) Mesa emulates that on the processor: two thirds of the
  // page's processor time went there and frames took seconds. The page paints
  // little and scrolls in small boxes, which plain painting does well on any
  // machine. TALLYRA_COMPOSITING=1 keeps the web view's own choice.
  if (g_strcmp0(g_getenv("TALLYRA_COMPOSITING"), "1") != 0)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  host.window = GTK_WINDOW(window);
  gtk_widget_set_name(window, std::string(kMainWindow.label).c_str());
  gtk_window_set_title(host.window, std::string(kMainWindow.title).c_str());
  gtk_window_set_default_size(host.window, kMainWindow.width, kMainWindow.height);
  GdkGeometry minimum{};
  minimum.min_width = kMainWindow.min_width;
  minimum.min_height = kMainWindow.min_height;
  gtk_window_set_geometry_hints(host.window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(host.window, TRUE);
  gtk_window_set_decorated(host.window, TRUE);
  make_transparent(window, host.view);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(host.view));

  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     static_cast<WindowHost*>(data)->window = nullptr;
                     gtk_main_quit();
                   }),
                   &host);
  // A stop signal ends the program the way closing the window does.
  auto close_window = +[](gpointer data) -> gboolean {
    if (auto* w = static_cast<WindowHost*>(data)->window) gtk_window_close(w);
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGINT, close_window, &host);
  g_unix_signal_add(SIGTERM, close_window, &host);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), &host);
  g_signal_connect(host.view, "close", G_CALLBACK(on_view_close), &host);
  g_signal_connect(host.view, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<WindowHost*>(data)->view = nullptr; }),
                   &host);
  g_signal_connect(host.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  install_drop_forwarding(host);

#ifdef TALLYRA_DEV_SERVER
  webkit_web_view_load_uri(host.view, std::string(kDevServerUrl).c_str());
#else
  webkit_web_view_load_uri(host.view, std::string(kAssetStartUrl).c_str());
#endif
  gtk_widget_show_all(window);
  gtk_window_present(host.window);
  gtk_main();

  // The window is gone: the program ends now, not when the calls would.
  return finish_calls(dispatcher, shell_workers);
}

}  // namespace tallyra
