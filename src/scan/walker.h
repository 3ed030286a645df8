#pragma once
// Depth-first walk of a folder that yields its regular files and honours the
// ignore files (see ignore_chain.h for which ones and in what precedence).
//
// Rules, in the order they apply to each entry:
//  1. The root is never filtered. A root that is a file (links followed) is
//     the walk's only result.
//  2. Entries come in the order the operating system lists them; a folder's
//     entries are yielded before the walk goes on with its next sibling.
//  3. Hidden entries are walked like any other.
//  4. A symbolic link is followed only with `follow_links` (the root always);
//     broken links, link loops and unreadable folders are skipped silently.
//     Following links, each real folder (device and inode) is walked once,
//     where the walk first meets it: links that fan out into the same folders
//     cost one visit each, not one per path, and no file comes twice.
//  5. A folder that the ignore files exclude is pruned: nothing below it is
//     seen, so a later line cannot re-include its contents. So is a folder for
//     which `prune_folder` answers true.
//  6. A regular file (or, with `follow_links`, a link to one) that the ignore
//     files do not exclude is yielded; every other kind of entry is skipped.
// No depth limit (paths longer than the system takes are reached from an open
// folder above them), no sorting, file-system boundaries are crossed.
//
// Not thread-safe; one walk per object. Memory holds one listing per open
// folder level, independent of how many files the walk yields.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "scan/ignore_chain.h"

namespace tallyra {

struct WalkOptions {
  bool follow_links = false;
  // False reads no ignore file at all: rule 5 then prunes only the folders
  // `prune_folder` names, and rule 6 yields every regular file.
  bool ignore_files = true;
  // Asked for every folder below the root, with its path relative to the
  // root, before the folder is read. True skips the folder.
  std::function<bool(std::string_view relative)> prune_folder;
};

struct WalkedFile {
  std::string_view path;      // the root as given, then '/'-joined names
  std::string_view relative;  // below the root; empty for a root that is a file
  // Where the file opens while the walk is at it: openat(at_folder, at_path).
  // For most files the path itself (AT_FDCWD); for one deeper than the
  // system's path limit, an open folder above it and the rest of the path.
  int at_folder;
  const char* at_path;
};

class Walker {
 public:
  Walker(std::string root, WalkOptions options);
  ~Walker();
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // The next file, valid until the following call; false once the walk is over.
  bool next(WalkedFile& file);

 private:
  struct Entry {
    std::uint32_t name_offset;
    std::uint32_t name_length;
    unsigned char type;  // a dirent d_type
  };
  struct Frame {
    std::string names;
    std::vector<Entry> entries;
    std::size_t next = 0;
    std::size_t path_length = 0;
    IgnoreChain chain;
    bool anchored = false;  // holds the last of `anchors_`
  };
  // An open folder whose path is path_[0, length): deeper paths are opened
  // from it.
  struct Anchor {
    int fd;
    std::size_t length;
  };
  struct FolderId {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FolderId&, const FolderId&) = default;
  };
  struct FolderIdHash {
    std::size_t operator()(const FolderId& id) const { return std::hash<ino_t>()(id.inode) * 31 + id.device; }
  };

  void start();
  // Lists the folder at path_ and pushes it; false when it cannot be read
  // (or, following links, was walked before).
  bool enter_folder(const IgnoreChain& parent_chain, std::size_t offset);
  // The folder descriptor and path that reach path_ now.
  int reach_folder() const;
  const char* reach_path() const;

  std::string path_;
  std::size_t relative_start_ = 0;
  WalkOptions options_;
  std::vector<Frame> stack_;
  std::vector<Anchor> anchors_;
  std::unordered_set<FolderId, FolderIdHash> walked_folders_;  // following links only
  std::string scratch_;
  bool started_ = false;
  bool root_is_file_ = false;
};

}  // namespace tallyra
