// The operations only the window can answer: its dialogs and its state. A path
// the user picks in a dialog joins the file-system scope for this session, so
// an export can be written wherever the user chose to save it.
#include <cstdlib>
#include <filesystem>

#include "shell/shell_config.h"
#include "window/window_host.h"

namespace tallyra {
namespace {

// A missing key and a value of another type both give the fallback.
std::string string_or(const Json& params, const char* key, const std::string& fallback) {
  auto it = params.find(key);
  return it != params.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// What an open dialog needs once show_dialog has returned; the host must outlive it.
struct DialogCall {
  WindowHost* host;
  bool save;
  std::function<void(Answer)> answer;
};

// Shared end of the real and the preset dialog. An empty choice means cancelled: it answers null
// and leaves the scope alone.
void finish_dialog(DialogCall& call, const std::string& chosen) {
  if (chosen.empty()) {
    call.answer(Json(nullptr));
    return;
  }
  // The scope is widened before the answer goes out, because the page may use the path as soon as
  // it has it.
  if (call.save) {
    call.host->scope->allow_file(chosen);
  } else {
    call.host->scope->allow_tree(chosen);
  }
  call.answer(Json(chosen));
}

void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back the ownership show_dialog released, so this handler may run only once per dialog.
  std::unique_ptr<DialogCall> call(static_cast<DialogCall*>(data));
  std::string chosen;
  // Any other response leaves the path empty, which counts as cancelled.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = file;
      g_free(file);
    }
  }
  finish_dialog(*call, chosen);
  // Drops the reference from creation, which has kept the dialog alive since show_dialog returned.
  g_object_unref(dialog);
}

void add_filters(GtkFileChooser* chooser, const Json& params) {
  auto filters = params.find("filters");
  if (filters == params.end() || !filters->is_array()) return;
  for (const auto& entry : *filters) {
    if (!entry.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, string_or(entry, "name", "").c_str());
    if (auto extensions = entry.find("extensions"); extensions != entry.end() && extensions->is_array()) {
      // Extensions come without the dot: "csv" becomes the pattern "*.csv". Entries that aren't
      // strings are skipped.
      for (const auto& ext : *extensions)
        if (ext.is_string()) gtk_file_filter_add_pattern(filter, ("*." + ext.get<std::string>()).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

void show_dialog(WindowHost& host, bool save, const Json& params, std::function<void(Answer)> answer) {
  auto call = std::make_unique<DialogCall>(DialogCall{&host, save, std::move(answer)});
  // The test seam: a preset answer, empty meaning cancelled.
  if (const char* preset = std::getenv(kDialogAnswerEnv)) {
    // Here the answer is called before show_dialog returns; with a real dialog it comes later,
    // from the main loop.
    finish_dialog(*call, preset);
    return;
  }
  const std::string title = string_or(params, "title", save ? "Save" : "Open Folder");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), host.window, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
      save ? "_Save" : "_Open", "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // "/home/a/report.csv" sets the folder /home/a and the name report.csv; a bare "report.csv"
    // sets only the name, and an empty path sets neither.
    const std::filesystem::path suggested = string_or(params, "defaultPath", "");
    if (suggested.has_parent_path() && suggested.is_absolute())
      gtk_file_chooser_set_current_folder(chooser, suggested.parent_path().c_str());
    if (suggested.has_filename()) gtk_file_chooser_set_current_name(chooser, suggested.filename().c_str());
    add_filters(chooser, params);
  }
  // From here the signal handler owns the call, so it must not be used below.
  g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), call.release());
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// GTK 3 has no getter for fullscreen, so that value comes from the host, where the window-state
// handler keeps it; the rest is asked of GTK.
Json window_state(const WindowHost& host) {
  int width = 0, height = 0;
  gtk_window_get_size(host.window, &width, &height);
  return Json{{"width", width},
              {"height", height},
              {"maximized", static_cast<bool>(gtk_window_is_maximized(host.window))},
              {"fullscreen", host.fullscreen},
              {"focused", static_cast<bool>(gtk_window_is_active(host.window))}};
}

}  // namespace

// Any operation but "window.state" opens a dialog, and any but "dialog.save" picks a folder, so
// callers must filter unknown names first.
void run_window_op(WindowHost& host, const std::string& op, const Json& params, std::function<void(Answer)> answer) {
  if (op == "window.state") return answer(window_state(host));
  show_dialog(host, op == "dialog.save", params, std::move(answer));
}

}  // namespace tallyra
