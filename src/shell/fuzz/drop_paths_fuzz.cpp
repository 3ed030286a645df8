// The paths of a drop, from the URI list the window receives to the script
// that hands them to the page, on any bytes:
//  - only absolute paths of local files come out, and each is the path its
//    URI names;
//  - every path that the page can hold as text (valid UTF-8) reaches it,
//    exactly, inside a script of the fixed shape: nothing in a path can end
//    the string or the call it sits in.
//
// Input: the URIs, one per line.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/testing/fuzz_check.h"
#include "shell/drop_tracker.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tallyra;
  std::vector<std::string> uris;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    uris.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }

  std::vector<std::string> expected;
  for (const std::string& uri : uris) {
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (!path) continue;
    if (is_valid_utf8(path)) expected.emplace_back(path);
    g_free(path);
  }
  const std::vector<std::string> paths = paths_from_uris(uris);
  for (const std::string& path : paths) FUZZ_CHECK(path.starts_with('/'));
  FUZZ_CHECK(paths == expected);

  for (const auto kind : {DropEvent::Kind::hover, DropEvent::Kind::drop}) {
    const std::string script = drop_event_script(DropEvent{kind, paths});
    const std::string_view name = kind == DropEvent::Kind::hover ? "hover" : "drop";
    const std::string prefix =
        "window.dispatchEvent(new CustomEvent('tallyra:drag-" + std::string(name) + "', {detail: ";
    const std::string_view suffix = "}));";
    FUZZ_CHECK(script.starts_with(prefix) && script.ends_with(suffix));
    auto detail =
        parse_json(std::string_view(script).substr(prefix.size(), script.size() - prefix.size() - suffix.size()));
    FUZZ_CHECK(detail.ok() && detail->is_object() && detail->size() == 1);
    FUZZ_CHECK((*detail)["paths"] == Json(paths));
  }
  return 0;
}
