/*
 * Checks that a path's content type follows from its extension, and that load_asset finds the
 * start page but gives nothing for unknown, climbing or relative paths.
 */
#include "shell/assets.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

TEST(Assets, MimeTypesByExtension) {
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-4f2a.js", "text/javascript; charset=utf-8"},
      {"/assets/worker.MJS", "text/javascript; charset=utf-8"},
      {"/assets/index.css", "text/css; charset=utf-8"},
      {"/icon.svg", "image/svg+xml"},
      {"/fonts/inter.woff2", "font/woff2"},
      {"/data.bin", "application/octet-stream"},
      {"/no_extension", "application/octet-stream"},
      {"/dir.js/file", "application/octet-stream"},
  };
  // Case does not matter (".MJS"), and only the last path component counts: "/dir.js/file" has no
  // extension and gets the fallback type.
  for (const auto& c : cases) EXPECT_EQ(mime_type_for(c.name), c.type) << c.name;
}

TEST(Assets, ServesThePackedPage) {
  // "/" stands for the index page, and a query after the name does not change the lookup.
  for (const char* path : {"/", "/index.html", "/index.html?x=1"}) {
    auto asset = load_asset(path);
    ASSERT_TRUE(asset) << path;
    EXPECT_EQ(asset->mime_type, "text/html; charset=utf-8");
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(asset->bytes, &size));
    std::string_view text(data, size);
    EXPECT_NE(text.find("<html"), std::string_view::npos);
    // The text view borrows these bytes, so the reference is given up last.
    g_bytes_unref(asset->bytes);
  }
  for (const char* path : {"/missing.js", "/../index.html", "/assets/../../x", "relative"}) {
    EXPECT_FALSE(load_asset(path)) << path;
  }
}

}  // namespace
}  // namespace tallyra
