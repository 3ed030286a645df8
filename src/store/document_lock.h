#pragma once
// Exclusive access to one store document for a load-change-save, across the
// threads of this process and across processes (the window and the
// command-line door, or two windows).
#include <filesystem>
#include <mutex>

#include "base/result.h"

namespace tallyra {

// Held while alive. Within the process a mutex per document path orders the
// threads; between processes an advisory flock on the hidden file
// ".KEY.json.lock" beside the document does. The document itself cannot carry
// the flock: every save renames a new file over it, and a lock on the old file
// would not stop a process that opens the new one. Only writers lock; readers
// rely on saves being atomic renames and never wait.
class DocumentLock {
 public:
  DocumentLock(DocumentLock&& other) noexcept;
  DocumentLock& operator=(DocumentLock&&) = delete;
  DocumentLock(const DocumentLock&) = delete;
  ~DocumentLock();

 private:
  friend Result<DocumentLock> lock_document(const std::filesystem::path& document);
  DocumentLock(std::unique_lock<std::mutex> thread_lock, int lock_file);

  std::unique_lock<std::mutex> thread_lock_;
  int lock_file_;
};

// Blocks until the document at `document` is free, then holds it. Fails with
// the system's error text when the lock file cannot be opened or locked.
Result<DocumentLock> lock_document(const std::filesystem::path& document);

}  // namespace tallyra
