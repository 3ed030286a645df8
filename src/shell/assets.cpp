/*
 * Finds a packed front-end file by URL path: load_asset() reduces the URL to a resource name,
 * looks it up and pairs the bytes with the type that mime_type_for() picks from the extension.
 */
#include "shell/assets.h"

#include <gio/gio.h>

#include <array>
#include <utility>

#include "shell/shell_config.h"

// Generated at build time from the front end's build output.
extern "C" void tallyra_ui_register_resource(void);

namespace tallyra {

std::string_view mime_type_for(std::string_view file_name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  }};
  // Only the last path component counts, so the dot in "v1.2/readme" is not taken for an
  // extension.
  const auto slash = file_name.rfind('/');
  const auto base = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  const auto dot = base.rfind('.');
  if (dot != std::string_view::npos) {
    std::string extension(base.substr(dot));
    // Lowers ASCII letters only, independent of the locale: "LOGO.PNG" is looked up as ".png".
    for (auto& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& [ext, type] : kTypes)
      if (ext == extension) return type;
  }
  return "application/octet-stream";
}

Result<Asset> load_asset(std::string_view url_path) {
  // "/app.js?v=2" becomes "/app.js"; without '?' or '#' the whole path is kept.
  std::string path(url_path.substr(0, url_path.find_first_of("?#")));
  if (path.empty() || path == "/") path = "/index.html";
  if (path.front() != '/' || path.find("/../") != std::string::npos || path.ends_with("/.."))
    return Error{"not found: " + path};
  // A function-local static, so the registration runs once, before the first lookup.
  static const bool registered = (tallyra_ui_register_resource(), true);
  (void)registered;
  const std::string resource = std::string(kAssetResourcePrefix) + path;
  // The lookup returns a new reference, which passes to the caller inside the Asset.
  GBytes* bytes = g_resources_lookup_data(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) return Error{"not found: " + path};
  return Asset{bytes, std::string(mime_type_for(path))};
}

}  // namespace tallyra
