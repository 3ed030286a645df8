#include "shell/drop_tracker.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

// Feeds a sequence of GTK signals and records the events the page would see.
std::string replay(const std::string& signals) {
  DropTracker tracker;
  std::string seen;
  auto record = [&](const std::optional<DropEvent>& event) {
    if (!event) return;
    if (!seen.empty()) seen += ' ';
    seen += event->kind == DropEvent::Kind::hover ? "hover" : event->kind == DropEvent::Kind::drop ? "drop" : "cancel";
    for (const auto& p : event->paths) seen += ":" + p;
  };
  for (char s : signals) {
    switch (s) {
      case 'm':
        tracker.on_motion();
        break;
      case 'd':
        record(tracker.on_data({"/a", "/b"}));
        break;
      case 'D':
        record(tracker.on_drop());
        break;
      case 'l':
        tracker.on_leave();
        break;
      case 's':
        record(tracker.on_leave_settled());
        break;
    }
  }
  return seen;
}

TEST(DropTracker, SignalSequencesBecomePageEvents) {
  const struct {
    const char* signals;  // m motion, d data, D drop, l leave, s idle after leave
    const char* events;
  } cases[] = {
      {"mdmm", "hover:/a:/b"},
      {"mdmmlDs", "hover:/a:/b drop:/a:/b"},         // GTK leaves just before it drops
      {"mdlsmd", "hover:/a:/b cancel hover:/a:/b"},  // out and back in
      {"mdlms", "hover:/a:/b"},                      // left and re-entered before settling
      {"mlDds", "drop:/a:/b"},                       // data arrives only after the drop
      {"mls", ""},                                   // nothing was hovering
      {"mdlDsmdls", "hover:/a:/b drop:/a:/b hover:/a:/b cancel"},
  };
  for (const auto& c : cases) EXPECT_EQ(replay(c.signals), c.events) << c.signals;
}

TEST(DropTracker, PageScriptsAndPaths) {
  EXPECT_EQ(drop_event_script({DropEvent::Kind::drop, {"/h/it's \"here\""}}),
            R"(window.dispatchEvent(new CustomEvent('tallyra:drag-drop', {detail: {"paths":["/h/it's \"here\""]}}));)");
  EXPECT_EQ(drop_event_script({DropEvent::Kind::cancel, {}}),
            "window.dispatchEvent(new CustomEvent('tallyra:drag-cancel', {detail: {}}));");
  EXPECT_EQ(paths_from_uris({"file:///home/u/my%20project", "https://x.y/", "file:///tmp/a"}),
            (std::vector<std::string>{"/home/u/my project", "/tmp/a"}));
  // A name that is not UTF-8 cannot reach the page; the others still do.
  const auto paths = paths_from_uris({"file:///tmp/caf%E9", "file:///tmp/ok"});
  EXPECT_EQ(paths, std::vector<std::string>{"/tmp/ok"});
  EXPECT_EQ(drop_event_script({DropEvent::Kind::drop, paths}),
            R"(window.dispatchEvent(new CustomEvent('tallyra:drag-drop', {detail: {"paths":["/tmp/ok"]}}));)");
}

}  // namespace
}  // namespace tallyra
