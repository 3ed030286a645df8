/*
 * Feeds configuration entries, attribute files and index entries into one Fingerprint in a fixed
 * order. The configuration comes first because it may name the user's attribute file, which is
 * read next. The user's, the system's and the repository's own files go in by content, those of
 * the work tree by their stat data, those of the index by path and blob id. A source that cannot
 * be read does not stop the calculation.
 */
#include "project/git/attribute_state.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "project/git/fingerprint.h"

namespace tallyra {
namespace {

constexpr std::string_view kAttributeFile = ".gitattributes";
constexpr std::string_view kNestedAttributeFile = "/.gitattributes";

// The file's identity and times: enough to see it was edited, replaced,
// created or removed.
void add_file_state(Fingerprint& print, const std::string& path) {
  struct stat info {};
  // A missing file adds a plain 0, so creating or removing it changes what is hashed.
  if (stat(path.c_str(), &info) != 0) {
    print.add(std::uint64_t{0});
    return;
  }
  for (auto value : {static_cast<std::uint64_t>(info.st_ino), static_cast<std::uint64_t>(info.st_size),
                     static_cast<std::uint64_t>(info.st_mtim.tv_sec), static_cast<std::uint64_t>(info.st_mtim.tv_nsec),
                     static_cast<std::uint64_t>(info.st_ctim.tv_sec), static_cast<std::uint64_t>(info.st_ctim.tv_nsec)})
    print.add(value);
}

void add_file_content(Fingerprint& print, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    print.add(std::uint64_t{0});
    return;
  }
  const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The 1 before the content keeps an existing but empty file apart from one that cannot be
  // opened.
  print.add(std::uint64_t{1});
  print.add(std::string_view(content));
}

std::string home_path(const char* relative) {
  const char* home = std::getenv("HOME");
  // Without HOME the path is empty; opening it fails, and the file counts as missing.
  return home ? std::string(home) + relative : std::string();
}

// The configuration that reaches attributes and binary detection: diff
// drivers and the user's attribute file.
void add_configuration(Fingerprint& print, git_repository* repo, std::string& attributes_file) {
  git_config* raw = nullptr;
  if (git_repository_config_snapshot(&raw, repo) != 0) {
    print.add(std::uint64_t{2});
    return;
  }
  std::unique_ptr<git_config, GitFree<git_config, git_config_free>> config(raw);
  git_config_iterator* iterator = nullptr;
  // libgit2 matches the expression against names whose section and key are in lower case, hence
  // attributesfile.
  if (git_config_iterator_glob_new(&iterator, config.get(), "^(diff\\..*|core\\.attributesfile)$") != 0) {
    print.add(std::uint64_t{3});
    return;
  }
  git_config_entry* entry = nullptr;
  while (git_config_next(&entry, iterator) == 0) {
    print.add(std::string_view(entry->name));
    // A key written without a value has a null value here and is hashed as an empty one.
    print.add(std::string_view(entry->value ? entry->value : ""));
    if (std::string_view(entry->name) == "core.attributesfile" && entry->value) attributes_file = entry->value;
  }
  git_config_iterator_free(iterator);
}

}  // namespace

std::uint64_t attribute_fingerprint(git_repository* repo, const std::vector<std::string>& folders) {
  Fingerprint print;
  std::string user_file;
  add_configuration(print, repo, user_file);
  if (user_file.empty()) {
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    user_file = config_home && *config_home ? std::string(config_home) + "/git/attributes"
                                            : home_path("/.config/git/attributes");
  } else if (user_file.starts_with("~/")) {
    // Skips the tilde but keeps the slash: with HOME=/h, ~/attrs becomes /h/attrs.
    user_file = home_path(user_file.c_str() + 1);
  }
  add_file_content(print, user_file);
  add_file_content(print, "/etc/gitattributes");
  // The common directory is the one linked work trees share; its path already ends in a slash.
  add_file_content(print, std::string(git_repository_commondir(repo)) + "info/attributes");
  // A bare repository has no work tree, so this part is skipped.
  if (const char* workdir = git_repository_workdir(repo)) {
    for (const std::string& folder : folders) add_file_state(print, workdir + folder + std::string(kAttributeFile));
  }
  git_index* index = nullptr;
  if (git_repository_index(&index, repo) == 0) {
    std::unique_ptr<git_index, GitFree<git_index, git_index_free>> owner(index);
    const std::size_t count = git_index_entrycount(index);
    for (std::size_t i = 0; i < count; ++i) {
      const git_index_entry* entry = git_index_get_byindex(index, i);
      const std::string_view path = entry->path;
      // The nested form includes the slash, so that a file named x.gitattributes does not count.
      if (path != kAttributeFile && !path.ends_with(kNestedAttributeFile)) continue;
      print.add(path);
      // The id is raw bytes and may contain zeros, so its length is given explicitly.
      print.add(std::string_view(reinterpret_cast<const char*>(entry->id.id), GIT_OID_RAWSZ));
    }
  }
  return print.value();
}

}  // namespace tallyra
