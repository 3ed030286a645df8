/*
 * Converts the scan options between their struct and JSON, and supplies the defaults. Reading
 * starts from the default settings and overwrites just the fields the document carries. The object
 * form and the positional array form share one reader per field, and the first mismatch comes back
 * as an error Status that ends the reading. Writing produces the object form.
 */
#include "scan/scan_settings.h"

#include "base/command.h"

namespace tallyra {
namespace {

constexpr const char* kRecordName = "struct ScanSettings";

// The list is built aside and moved in at the end, so a bad element leaves the earlier list whole.
// An accepted list replaces the defaults instead of adding to them; an empty array therefore
// clears them.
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
    if (member.key() == "excluded_expressions")
      read = read_expressions(*member, settings);
    else if (member.key() == "follow_symlinks")
      read = read_follow_symlinks(*member, settings);
    if (!read) return read;
  }
  return ok_status();
}

Status read_array(const Json& array, ScanSettings& settings) {
  // The length is judged before any element is read: [1, true, 0] fails for having three elements,
  // not for the number in first place.
  if (array.size() > 2) {
    return Error{"invalid length " + std::to_string(array.size()) + ", expected " + kRecordName + " with 2 elements"};
  }
  if (!array.empty()) {
    if (auto read = read_expressions(array[0], settings); !read) return read;
  }
  if (array.size() == 2) return read_follow_symlinks(array[1], settings);
  return ok_status();
}

}  // namespace

ScanSettings default_scan_settings() {
  // No expression here starts with "!", so a scan with these defaults can skip a folder such as
  // node_modules without entering it.
  return ScanSettings{
      .excluded_expressions = {"node_modules", ".git",    ".svn",   ".hg",      "dist",        "build",
                               "out",          "target",  ".next",  ".vite",    ".expo",       ".vscode",
                               ".github",      ".nuxt",   ".turbo", "coverage", "__pycache__", ".pytest_cache",
                               ".venv",        "var",     "venv",   "vendor",   "bin",         "obj",
                               "CMakeFiles",   "*lock.*", "*lib*"},
      .follow_symlinks = false,
  };
}

Result<ScanSettings> scan_settings_from_json(const Json& value) {
  ScanSettings settings = default_scan_settings();
  Status read = ok_status();
  if (value.is_object())
    read = read_object(value, settings);
  else if (value.is_array())
    read = read_array(value, settings);
  else
    read = Error{type_mismatch(value, kRecordName)};
  // A failed read may already have filled one field; returning here drops that half-read copy.
  TALLYRA_RETURN_IF_ERROR(read);
  return settings;
}

Json scan_settings_to_json(const ScanSettings& settings) {
  Json object = Json::object();
  object["excluded_expressions"] = settings.excluded_expressions;
  object["follow_symlinks"] = settings.follow_symlinks;
  return object;
}

}  // namespace tallyra
