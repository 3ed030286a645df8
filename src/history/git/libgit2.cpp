#include "history/git/libgit2.h"

#include <mutex>
#include <string>

namespace tallyra {
namespace {

constexpr std::size_t kPackWindow = std::size_t{32} << 20;
constexpr std::size_t kMappedPacks = std::size_t{256} << 20;

}  // namespace

void ensure_libgit2() {
  static std::once_flag once;
  std::call_once(once, [] {
    git_libgit2_init();
    // The commands only read, and every object read is inflated anyway; the
    // extra hash pass costs about a third of a history diff.
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    // By default trees above 4 KiB bypass the cache; a history walk reads
    // each new tree of a commit again at the next one. Blobs stay out: the
    // callers keep the few they reuse. A smaller total than the default
    // 256 MiB costs no time on long histories and keeps the peak lower.
    git_libgit2_opts(GIT_OPT_SET_CACHE_OBJECT_LIMIT, GIT_OBJECT_TREE, static_cast<size_t>(1) << 20);
    git_libgit2_opts(GIT_OPT_SET_CACHE_MAX_SIZE, static_cast<ssize_t>(16) << 20);
    // Packs are read through mapped windows, and every page read stays in
    // the process's memory while its window is mapped: by default a window
    // is 1 GiB and up to 8 GiB stay mapped, so a long history's whole pack
    // ends up resident. Smaller windows, fewer of them mapped at once, keep
    // the peak bounded. Not much fewer: once a walk needs more windows than
    // may stay mapped, libgit2 maps them again and again (a 64 MiB limit
    // made a 150 MiB pack's history seven times slower).
    git_libgit2_opts(GIT_OPT_SET_MWINDOW_SIZE, kPackWindow);
    git_libgit2_opts(GIT_OPT_SET_MWINDOW_MAPPED_LIMIT, kMappedPacks);
  });
}

Error git_failure(int code) {
  const git_error* last = git_error_last();
  if (last && last->message) return Error{last->message};
  return Error{"libgit2 error " + std::to_string(code)};
}

Result<ConfigPtr> open_default_config() {
  ensure_libgit2();
  git_config* config = nullptr;
  if (const int code = git_config_open_default(&config); code < 0) return git_failure(code);
  return ConfigPtr(config);
}

ConfigPtr config_snapshot(git_repository* repo) {
  git_config* config = nullptr;
  if (git_repository_config_snapshot(&config, repo) != 0) return nullptr;
  return ConfigPtr(config);
}

std::optional<std::string> config_string(git_config* config, const char* name) {
  git_buf buffer = GIT_BUF_INIT;
  std::optional<std::string> value;
  if (git_config_get_string_buf(&buffer, config, name) == 0) value.emplace(buffer.ptr, buffer.size);
  git_buf_dispose(&buffer);
  return value;
}

CommitPtr lookup_commit(git_repository* repo, const git_oid& id) {
  git_commit* commit = nullptr;
  if (git_commit_lookup(&commit, repo, &id) != 0) return nullptr;
  return CommitPtr(commit);
}

TreePtr lookup_tree(git_repository* repo, const git_oid& id) {
  git_tree* tree = nullptr;
  if (git_tree_lookup(&tree, repo, &id) != 0) return nullptr;
  return TreePtr(tree);
}

BlobPtr lookup_blob(git_repository* repo, const git_oid& id) {
  git_blob* blob = nullptr;
  if (git_blob_lookup(&blob, repo, &id) != 0) return nullptr;
  return BlobPtr(blob);
}

std::optional<std::size_t> object_size(git_repository* repo, const git_oid& id) {
  git_odb* odb = nullptr;
  if (git_repository_odb(&odb, repo) != 0) return std::nullopt;
  std::size_t size = 0;
  git_object_t type = GIT_OBJECT_INVALID;
  const int found = git_odb_read_header(&size, &type, odb, &id);
  git_odb_free(odb);
  if (found != 0) return std::nullopt;
  return size;
}

}  // namespace tallyra
