/*
 * Turns raw drag signals into hover, drop and cancel events for the page. The dragged paths and
 * the drop signal may come in either order, so whichever arrives second produces the drop event. A
 * leave is only noted at first; on_leave_settled() later turns it into a cancel unless motion or a
 * drop came in between. Every finished drag resets the shared state.
 */
#include "shell/drop_tracker.h"

#include <glib.h>

#include "base/json.h"
#include "text/utf8.h"

namespace tallyra {

void DropTracker::reset() { *this = DropTracker{}; }

void DropTracker::on_motion() { leave_pending_ = false; }

std::optional<DropEvent> DropTracker::on_data(std::vector<std::string> paths) {
  if (dropping_) {
    reset();
    return DropEvent{DropEvent::Kind::drop, std::move(paths)};
  }
  // Kept as a copy for on_drop(), since the hover event takes the original. Later data refreshes
  // it without a second hover.
  paths_ = paths;
  if (hovering_) return std::nullopt;
  hovering_ = true;
  return DropEvent{DropEvent::Kind::hover, std::move(paths)};
}

std::optional<DropEvent> DropTracker::on_drop() {
  leave_pending_ = false;
  if (paths_) {
    DropEvent event{DropEvent::Kind::drop, std::move(*paths_)};
    reset();
    return event;
  }
  dropping_ = true;  // the data is still on its way
  return std::nullopt;
}

void DropTracker::on_leave() { leave_pending_ = true; }

std::optional<DropEvent> DropTracker::on_leave_settled() {
  // While a drop waits for its data, a reset here would lose it.
  if (!leave_pending_ || dropping_) return std::nullopt;
  const bool was_hovering = hovering_;
  reset();
  // The page was never told of a hover, so there is nothing to cancel.
  if (!was_hovering) return std::nullopt;
  return DropEvent{DropEvent::Kind::cancel, {}};
}

std::string drop_event_script(const DropEvent& event) {
  const char* name = event.kind == DropEvent::Kind::hover  ? "tallyra:drag-hover"
                     : event.kind == DropEvent::Kind::drop ? "tallyra:drag-drop"
                                                           : "tallyra:drag-cancel";
  Json detail = Json::object();
  if (event.kind != DropEvent::Kind::cancel) detail["paths"] = event.paths;
  auto text = to_compact_json(detail);
  return std::string("window.dispatchEvent(new CustomEvent('") + name +
         "', {detail: " + (text ? *text : std::string("{}")) + "}));";
}

std::vector<std::string> paths_from_uris(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const auto& uri : uris) {
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    // A URI that is not a local file gives null and is skipped.
    if (!path) continue;
    // The page holds paths as text: one that is not UTF-8 could not be named
    // there, and would make the whole event unwritable as JSON.
    if (is_valid_utf8(path)) paths.emplace_back(path);
    g_free(path);
  }
  return paths;
}

}  // namespace tallyra
