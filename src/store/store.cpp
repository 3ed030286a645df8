/*
 * Loads, checks and saves whole JSON documents, one file per key. A load resolves the path, reads
 * the text, parses it and checks its shape. Saves and updates share a stricter path: under the
 * document's lock the present file is loaded first, and if it exists but fails to load, its bytes
 * are kept aside before the new text replaces it. Text is printed and measured before any file is
 * touched, so a document that cannot be printed leaves the stored one alone.
 */
#include "store/store.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/command.h"
#include "store/document_file.h"
#include "store/document_lock.h"
#include "store/kept_copy.h"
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
      // Works on the raw text because the parsed object no longer shows that a key was repeated.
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

// The printed text of a document that a load would accept again.
Result<std::string> printable(const Json& document) {
  // The limits are tested on the printed text, since indentation counts towards the size a later
  // load has to read.
  auto text = to_pretty_json(document);
  if (!text) return Error{"Failed to serialize storage: " + text.error()};
  if (text->size() > kMaxDocumentBytes) {
    return Error{"Failed to serialize storage: the document would be larger than " +
                 std::to_string(kMaxDocumentBytes >> 20) + " MiB, more than a load reads"};
  }
  if (nests_deeper_than(*text, kMaxJsonDepth)) {
    return Error{"Failed to serialize storage: the document would nest deeper than " + std::to_string(kMaxJsonDepth) +
                 " levels, more than a load reads"};
  }
  return text;
}

bool is_plain_file(const fs::path& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link counts as not plain, as does a missing file.
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Why the document at hand did not load; empty when it did.
using LoadFailure = std::string;

LoadFailure failure_of(const Result<Json>& stored) { return stored ? LoadFailure{} : stored.error(); }

// Keeps a document that exists but did not load before it is written over.
Status keep_unreadable(const fs::path& path, const LoadFailure& failure) {
  // A first save comes through here with a failure, because the missing file did not load; there
  // are no bytes to keep, so the save goes on.
  if (failure.empty() || !is_plain_file(path)) return ok_status();
  auto kept = keep_copy(path, "damaged");
  if (!kept) {
    return Error{"Failed to write storage: could not keep the unreadable " + path.filename().string() +
                 " aside: " + kept.error()};
  }
  std::fprintf(stderr, "tallyra: %s could not be read (%s); its bytes are kept in %s\n", path.c_str(), failure.c_str(),
               kept->c_str());
  return ok_status();
}

// Writes already printed text; the caller holds the document's lock and has
// loaded the document, which failed as `failure` says.
Status write_locked(const fs::path& path, const LoadFailure& failure, const std::string& text) {
  // Must come before replace_file: afterwards the old bytes would no longer be reachable under
  // `path`. An error here ends the save with the document untouched.
  if (auto kept = keep_unreadable(path, failure); !kept) return kept;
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

Status save_document(std::string_view key, DocumentShape shape, const Json& document) {
  auto path = storage_path(key);
  TALLYRA_RETURN_IF_ERROR(path);
  // Printed before the lock is taken, so other writers do not wait for the serialising and an
  // unprintable document never reaches the file.
  auto text = printable(document);
  TALLYRA_RETURN_IF_ERROR(text);
  auto held = lock(*path);
  TALLYRA_RETURN_IF_ERROR(held);
  // The loaded value is dropped; only its error text matters, as it decides whether the old bytes
  // are kept. Loading under the lock ensures the file judged is the one this save replaces, as far
  // as other store writers go.
  return write_locked(*path, failure_of(load_from(*path, shape)), *text);
}

Status update_document(std::string_view key, DocumentShape shape, const DocumentChange& change,
                       KeepPrevious keep_previous) {
  auto path = storage_path(key);
  TALLYRA_RETURN_IF_ERROR(path);
  auto held = lock(*path);
  TALLYRA_RETURN_IF_ERROR(held);
  Result<Json> stored = load_from(*path, shape);
  // Taken now because the next line moves `stored` into the change function.
  const LoadFailure failure = failure_of(stored);
  auto changed = change(std::move(stored));
  TALLYRA_RETURN_IF_ERROR(changed);
  // An empty optional means nothing to save: the file stays as it is, even one that did not load,
  // and no copy is made.
  if (!*changed) return ok_status();
  auto text = printable(**changed);
  if (!text) return Error{text.error()};
  // `wanted` is read only after `change` has run, since the change may set the flag it points to.
  // A document that failed to load is skipped here, because write_locked keeps it under the
  // "damaged" label; so at most one copy is made per update.
  if (failure.empty() && keep_previous.wanted && *keep_previous.wanted && is_plain_file(*path)) {
    auto kept = keep_copy(*path, keep_previous.label);
    if (!kept)
      return Error{"Failed to write storage: could not keep the previous " + path->filename().string() + ": " +
                   kept.error()};
    std::fprintf(stderr, "tallyra: %s is replaced; the previous one is kept in %s\n", path->c_str(), kept->c_str());
  }
  return write_locked(*path, failure, *text);
}

}  // namespace tallyra
