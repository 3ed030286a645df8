#pragma once
// The document store: one JSON document per key, in a file of the store
// folder (see store_path.h). No state in memory: every operation reads or
// writes the whole file.
//
// Messages (each prefix is followed by the underlying error text):
//   "Could not find config directory", "Failed to create config directory: "
//     from resolving the path (every operation);
//   "Failed to read storage: ", "Failed to parse storage: " from loads;
//   "Failed to serialize storage: ", "Failed to write storage: " from saves.
//
// Concurrency: loads take no lock and never see a partial document, because
// every save replaces the file by an atomic rename. Saves and updates of one
// document are serialised across threads and processes (document_lock.h), so
// an update_document never loses a change made by another writer.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace tallyra {

// What a stored document must look like to be readable.
enum class DocumentShape {
  kList,          // an array of any JSON values (the project list)
  kScanSettings,  // a ScanSettings record, without repeated keys
  kMap,           // an object from string to any JSON value (the dashboard cache)
};

// The store's printer: two-space indentation, "[]" and "{}" for empty
// containers, UTF-8 unescaped, members in insertion order, no final newline.
// Fails with the serialiser's message on strings that are not valid UTF-8.
Result<std::string> to_pretty_json(const Json& document);

// Reads and checks the document of `key`. Fails with the read message when the
// file is missing, unreadable or not UTF-8, and with the parse message when
// the text is not one JSON value of `shape` (trailing text, a byte-order mark
// and nesting deeper than 128 levels included).
Result<Json> load_document(std::string_view key, DocumentShape shape);

// Writes `document` as the whole document of `key`, which is expected to be
// of `shape`. Waits for any update of the same document in progress. On
// failure the previous document stays as it was.
//
// A save never writes what a load would refuse: a document whose printed
// text is larger than kMaxDocumentBytes or nests deeper than kMaxJsonDepth
// fails with "Failed to serialize storage: " and nothing is written.
//
// A save never silently replaces a document it could not read either: when
// the file exists but does not load as `shape` (truncated, a byte-order
// mark, invalid UTF-8, unreadable), its bytes are first kept beside it as
// `KEY.json.damaged-YYYYMMDD-HHMMSS` (see kept_copy.h) and one line on
// standard error names that copy. If they cannot be kept, the save fails
// with "Failed to write storage: " and the document stays as it was.
Status save_document(std::string_view key, DocumentShape shape, const Json& document);

// The change step of update_document: receives the stored document, or the
// load's error when there is no readable one, and answers the document to
// save, std::nullopt to leave the stored one as it is, or an error that
// becomes update_document's answer with nothing saved.
using DocumentChange = std::function<Result<std::optional<Json>>(Result<Json> stored)>;

// Load-change-save of one document as one step (saving as save_document
// does, the keeping of a damaged document and the size checks included): holds the document's lock
// from before the load until the save is done, so concurrent updates (other
// threads, other processes) apply one after the other and none is lost. This
// is how every read-modify-write of a stored document must be done. `change`
// runs with the lock held: keep it to in-memory work and never call the store
// for the same key from it (that would deadlock).
//
// With `keep_previous`, a readable document that is about to be replaced is
// kept beside it the same way, under the label `keep_previous.label`, when
// `*keep_previous.wanted` is true once `change` has run (the change decides,
// for instance when it drops entries the user saved).
struct KeepPrevious {
  std::string_view label;
  const bool* wanted = nullptr;
};
Status update_document(std::string_view key, DocumentShape shape, const DocumentChange& change,
                       KeepPrevious keep_previous = {});

}  // namespace tallyra
