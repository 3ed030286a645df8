/*
 * Pins down how merge_with_stored combines discovered projects with a stored list, using literal
 * JSON and no file system.
 */
#include <gtest/gtest.h>

#include "project_commands/auto_scan.h"

namespace tallyra {
namespace {

TEST(AutoScanMerge, KeepsStoredNamesAndDropsTheRest) {
  // The second "/h/kept" and the entry with an empty path must both vanish, leaving four of the
  // six; " odd " must come out trimmed.
  const std::vector<DiscoveredProject> discovered{{"/h/newest", "newest", 300}, {"/h/kept", "kept", 200},
                                                  {"/h/kept", "kept", 100},     {"", "empty", 50},
                                                  {"/h/blank", "blank", 40},    {"/h/odd", " odd ", 30}};
  // Only "/h/kept" has a usable stored name. A blank name or the number 7 falls back to the
  // discovered one, and entries without a text id are passed over.
  const Json stored = Json::parse(R"([
    {"id": "/h/kept", "name": "  My Kept  ", "path": "/old/path", "extra": 1},
    {"id": "/h/gone", "name": "Gone", "path": "/h/gone"},
    {"id": "/h/blank", "name": "   ", "path": "/h/blank"},
    {"id": "/h/odd", "name": 7},
    {"id": 5, "name": "not an id"},
    "not an object"
  ])");
  const Json expected = Json::parse(R"([
    {"id": "/h/newest", "name": "newest", "path": "/h/newest"},
    {"id": "/h/kept", "name": "My Kept", "path": "/h/kept"},
    {"id": "/h/blank", "name": "blank", "path": "/h/blank"},
    {"id": "/h/odd", "name": "odd", "path": "/h/odd"}
  ])");
  EXPECT_EQ(merge_with_stored(discovered, stored).dump(), expected.dump());
}

TEST(AutoScanMerge, LaterStoredDuplicateWinsAndUnreadableStoreCountsAsEmpty) {
  const std::vector<DiscoveredProject> discovered{{"/h/a", "a", 1}};
  const Json stored = Json::parse(R"([{"id": "/h/a", "name": "First"}, {"id": "/h/a", "name": "Second"}])");
  EXPECT_EQ(merge_with_stored(discovered, stored)[0]["name"], "Second");
  // A null in place of the array must behave like an empty list, so the discovered name stands.
  EXPECT_EQ(merge_with_stored(discovered, Json(nullptr))[0]["name"], "a");
}

}  // namespace
}  // namespace tallyra
