#include "scan/walker.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace tallyra {
namespace {

unsigned char type_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return DT_REG;
  if (S_ISDIR(mode)) return DT_DIR;
  if (S_ISLNK(mode)) return DT_LNK;
  return DT_UNKNOWN;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

Walker::Walker(std::string root, WalkOptions options) : path_(std::move(root)), options_(std::move(options)) {
  relative_start_ = path_.size() + (path_.ends_with('/') ? 0 : 1);
}

void Walker::start() {
  started_ = true;
  struct stat info {};
  if (path_.empty() || stat(path_.c_str(), &info) != 0) return;
  if (S_ISREG(info.st_mode)) {
    root_is_file_ = true;
    return;
  }
  if (!S_ISDIR(info.st_mode)) return;
  enter_folder(chain_above(path_), 0);
}

bool Walker::enter_folder(const IgnoreChain& parent_chain, std::size_t offset) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(path_.c_str()));
  if (!dir) return false;
  Frame frame;
  if (options_.follow_links) {
    struct stat info {};
    if (fstat(dirfd(dir.get()), &info) != 0) return false;
    if (!stack_.empty() && is_ancestor(info.st_dev, info.st_ino)) return false;  // a link loop
    frame.device = info.st_dev;
    frame.inode = info.st_ino;
  }
  FolderMarkers markers;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    markers.note(name);
    frame.entries.push_back(
        {static_cast<std::uint32_t>(frame.names.size()), static_cast<std::uint32_t>(name.size()), entry->d_type});
    frame.names.append(name);
  }
  frame.path_length = path_.size();
  frame.chain = extend_ignore_chain(parent_chain, path_, markers, offset);
  stack_.push_back(std::move(frame));
  return true;
}

bool Walker::is_ancestor(dev_t device, ino_t inode) const {
  for (const Frame& frame : stack_) {
    if (frame.device == device && frame.inode == inode) return true;
  }
  return false;
}

bool Walker::next(WalkedFile& file) {
  if (!started_) {
    start();
    if (root_is_file_) {
      file = {path_, std::string_view(path_).substr(path_.size())};
      return true;
    }
  }
  while (!stack_.empty()) {
    Frame& frame = stack_.back();
    if (frame.next == frame.entries.size()) {
      stack_.pop_back();
      continue;
    }
    const Entry entry = frame.entries[frame.next++];
    path_.resize(frame.path_length);
    if (!path_.ends_with('/')) path_ += '/';
    path_.append(frame.names, entry.name_offset, entry.name_length);

    unsigned char type = entry.type;
    struct stat info {};
    if (type == DT_UNKNOWN) {  // file systems that do not report types
      if (lstat(path_.c_str(), &info) != 0) continue;
      type = type_of_mode(info.st_mode);
    }
    if (type == DT_LNK) {
      if (!options_.follow_links) continue;
      if (stat(path_.c_str(), &info) != 0) continue;  // a broken link
      type = type_of_mode(info.st_mode);
    }
    if (type != DT_DIR && type != DT_REG) continue;

    const std::string_view relative = std::string_view(path_).substr(relative_start_);
    const bool is_dir = type == DT_DIR;
    if (match_ignore_chain(frame.chain.get(), relative, is_dir, scratch_).is_ignore()) continue;
    if (!is_dir) {
      file = {path_, relative};
      return true;
    }
    if (options_.prune_folder && options_.prune_folder(relative)) continue;
    const IgnoreChain chain = frame.chain;  // `frame` moves when the stack grows
    enter_folder(chain, relative.size() + 1);
  }
  return false;
}

}  // namespace tallyra
