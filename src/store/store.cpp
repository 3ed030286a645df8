#include "store/store.h"

#include "base/command.h"
#include "store/document_file.h"
#include "store/document_lock.h"
#include "store/scan_settings.h"
#include "store/store_path.h"
#include "store/unique_keys.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;

Status check_shape(std::string_view text, const Json& document, DocumentShape shape) {
  switch (shape) {
    case DocumentShape::kList:
      if (!document.is_array()) return Error{type_mismatch(document, "a sequence")};
      return ok_status();
    case DocumentShape::kMap:
      if (!document.is_object()) return Error{type_mismatch(document, "a map")};
      return ok_status();
    case DocumentShape::kScanSettings: {
      if (auto unique = check_unique_keys(text); !unique) return unique;
      auto settings = scan_settings_from_json(document);
      TALLYRA_RETURN_IF_ERROR(settings);
      return ok_status();
    }
  }
  return ok_status();
}

Result<Json> load_from(const fs::path& path, DocumentShape shape) {
  auto text = read_text_file(path);
  if (!text) return Error{"Failed to read storage: " + text.error()};
  auto document = parse_json(*text);
  if (!document) return Error{"Failed to parse storage: " + document.error()};
  if (auto shaped = check_shape(*text, *document, shape); !shaped) {
    return Error{"Failed to parse storage: " + shaped.error()};
  }
  return document;
}

// Writes already printed text; the caller holds the document's lock.
Status write_locked(const fs::path& path, const std::string& text) {
  if (auto replaced = replace_file(path, text); !replaced) {
    return Error{"Failed to write storage: " + replaced.error()};
  }
  return ok_status();
}

Result<DocumentLock> lock(const fs::path& path) {
  auto held = lock_document(path);
  if (!held) return Error{"Failed to write storage: " + held.error()};
  return held;
}

}  // namespace

Result<std::string> to_pretty_json(const Json& document) {
  try {
    return document.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::strict);
  } catch (const Json::exception& e) {
    return Error{e.what()};
  }
}

Result<Json> load_document(std::string_view key, DocumentShape shape) {
  auto path = storage_path(key);
  TALLYRA_RETURN_IF_ERROR(path);
  return load_from(*path, shape);
}

Status save_document(std::string_view key, const Json& document) {
  auto path = storage_path(key);
  TALLYRA_RETURN_IF_ERROR(path);
  auto text = to_pretty_json(document);
  if (!text) return Error{"Failed to serialize storage: " + text.error()};
  auto held = lock(*path);
  TALLYRA_RETURN_IF_ERROR(held);
  return write_locked(*path, *text);
}

Status update_document(std::string_view key, DocumentShape shape, const DocumentChange& change) {
  auto path = storage_path(key);
  TALLYRA_RETURN_IF_ERROR(path);
  auto held = lock(*path);
  TALLYRA_RETURN_IF_ERROR(held);
  auto changed = change(load_from(*path, shape));
  TALLYRA_RETURN_IF_ERROR(changed);
  if (!*changed) return ok_status();
  auto text = to_pretty_json(**changed);
  if (!text) return Error{"Failed to serialize storage: " + text.error()};
  return write_locked(*path, *text);
}

}  // namespace tallyra
