#pragma once
// The front end packed into the program (a GResource built from its build
// output) and the MIME types it is served with.
#include <glib.h>

#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyra {

// The Content-Type for a file name, from its extension. Module scripts need a
// JavaScript type; unknown extensions are served as raw bytes.
std::string_view mime_type_for(std::string_view file_name);

struct Asset {
  GBytes* bytes;  // owned: release with g_bytes_unref
  std::string mime_type;
};

// The packed file for a URL path ("/" is "/index.html"; a query or fragment is
// ignored). Fails for a path that is not packed or that tries to climb out.
Result<Asset> load_asset(std::string_view url_path);

}  // namespace tallyra
