#pragma once
// Turns the GTK drag signals of the web view into the page's three drop
// events. GTK sends "drag-leave" just before "drag-drop", and the dropped URIs
// may arrive before or after the drop itself, so a leave only counts as a
// cancel once the main loop has settled without a drop.
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

struct DropEvent {
  enum class Kind { hover, drop, cancel } kind;
  std::vector<std::string> paths;
};

class DropTracker {
 public:
  void on_motion();
  // The dragged items' paths arrived (drag-data-received).
  std::optional<DropEvent> on_data(std::vector<std::string> paths);
  std::optional<DropEvent> on_drop();
  void on_leave();
  // Called from an idle callback queued by on_leave.
  std::optional<DropEvent> on_leave_settled();

 private:
  void reset();

  bool hovering_ = false;
  bool dropping_ = false;
  bool leave_pending_ = false;
  std::optional<std::vector<std::string>> paths_;
};

// The page script that dispatches one event as a window CustomEvent.
std::string drop_event_script(const DropEvent& event);

// The paths of a text/uri-list; entries that are not local files, or whose
// path is not UTF-8 text, are skipped.
std::vector<std::string> paths_from_uris(const std::vector<std::string>& uris);

}  // namespace tallyra
