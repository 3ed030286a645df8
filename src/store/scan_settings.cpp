#include "store/scan_settings.h"

#include <cerrno>
#include <system_error>

#include "base/command.h"
#include "store/store.h"

namespace tallyra {
namespace {

constexpr const char* kKey = "scan_settings";
constexpr const char* kRecordName = "struct ScanSettings";

Status read_expressions(const Json& value, ScanSettings& settings) {
  if (!value.is_array()) return Error{type_mismatch(value, "a sequence")};
  std::vector<std::string> expressions;
  expressions.reserve(value.size());
  for (const Json& element : value) {
    if (!element.is_string()) return Error{type_mismatch(element, "a string")};
    expressions.push_back(element.get<std::string>());
  }
  settings.excluded_expressions = std::move(expressions);
  return ok_status();
}

Status read_follow_symlinks(const Json& value, ScanSettings& settings) {
  if (!value.is_boolean()) return Error{type_mismatch(value, "a boolean")};
  settings.follow_symlinks = value.get<bool>();
  return ok_status();
}

// Members are read in document order, so the first mismatch in the text is
// the one reported.
Status read_object(const Json& object, ScanSettings& settings) {
  for (auto member = object.begin(); member != object.end(); ++member) {
    Status read = ok_status();
    if (member.key() == "excluded_expressions") read = read_expressions(*member, settings);
    else if (member.key() == "follow_symlinks") read = read_follow_symlinks(*member, settings);
    if (!read) return read;
  }
  return ok_status();
}

Status read_array(const Json& array, ScanSettings& settings) {
  if (array.size() > 2) {
    return Error{"invalid length " + std::to_string(array.size()) + ", expected " + kRecordName +
                 " with 2 elements"};
  }
  if (array.size() >= 1) {
    if (auto read = read_expressions(array[0], settings); !read) return read;
  }
  if (array.size() == 2) return read_follow_symlinks(array[1], settings);
  return ok_status();
}

// A configuration folder the user keeps read-only refuses the first save of
// the defaults; that is no fault, since there is no document to lose and the
// defaults hold all the same.
bool refused_as_read_only(const std::string& message) {
  for (int code : {EACCES, EPERM, EROFS}) {
    if (message.ends_with(": " + std::generic_category().message(code))) return true;
  }
  return false;
}

}  // namespace

ScanSettings default_scan_settings() {
  return ScanSettings{
      .excluded_expressions = {"node_modules", ".git", ".svn", ".hg", "dist", "build", "out",
                               "target", ".next", ".vite", ".expo", ".vscode", ".github", ".nuxt",
                               ".turbo", "coverage", "__pycache__", ".pytest_cache", ".venv", "var",
                               "venv", "vendor", "bin", "obj", "CMakeFiles", "*lock.*", "*lib*"},
      .follow_symlinks = false,
  };
}

Result<ScanSettings> scan_settings_from_json(const Json& value) {
  ScanSettings settings = default_scan_settings();
  Status read = ok_status();
  if (value.is_object()) read = read_object(value, settings);
  else if (value.is_array()) read = read_array(value, settings);
  else read = Error{type_mismatch(value, kRecordName)};
  if (!read) return Error{read.error()};
  return settings;
}

Json scan_settings_to_json(const ScanSettings& settings) {
  Json object = Json::object();
  object["excluded_expressions"] = settings.excluded_expressions;
  object["follow_symlinks"] = settings.follow_symlinks;
  return object;
}

Result<ScanSettings> load_scan_settings() {
  // Fast path without the lock: saves are atomic renames, so this read sees a
  // whole document, old or new.
  if (auto stored = load_document(kKey, DocumentShape::kScanSettings)) {
    return scan_settings_from_json(*stored);
  }
  // Look again under the lock: an update may have landed since, and writing
  // the defaults over it would lose the user's settings.
  ScanSettings answer = default_scan_settings();
  auto updated = update_document(kKey, DocumentShape::kScanSettings,
                                 [&answer](Result<Json> stored) -> Result<std::optional<Json>> {
                                   if (stored) {
                                     if (auto read = scan_settings_from_json(*stored)) {
                                       answer = std::move(*read);
                                       return std::optional<Json>();
                                     }
                                   }
                                   return std::optional<Json>(scan_settings_to_json(answer));
                                 });
  if (!updated && !refused_as_read_only(updated.error())) return Error{updated.error()};
  return answer;
}

Status save_scan_settings(const ScanSettings& settings) {
  return save_document(kKey, DocumentShape::kScanSettings, scan_settings_to_json(settings));
}

}  // namespace tallyra
