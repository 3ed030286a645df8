#pragma once
// Matches paths against the lines of one gitignore-style file. Never walks and
// never touches the file system: the caller hands in a path relative to the
// folder the rules belong to ('/'-separated, no leading "./") and says whether
// it names a folder.
//
// Pattern language (one pattern per line):
//  - blank lines and lines starting with '#' are skipped; trailing spaces are
//    dropped unless escaped with '\'; "\#", "\!" and "\ " stand for the bare
//    character;
//  - a leading '!' re-includes what an earlier line excluded;
//  - a trailing '/' makes the pattern match folders only;
//  - a '/' at the start or in the middle anchors the pattern to the folder of
//    the rules; without one the pattern matches a name at any depth;
//  - '*' and '?' never match '/'; "**/x", "x/**" and "a/**/b" span folders;
//    "[a-z]", "[!a]", "[^a]" and "[[:digit:]]" classes; matching is byte-wise
//    and case-sensitive;
//  - of all matching lines, the last one wins.
// Lines with a malformed class or a trailing '\' are dropped.
//
// A built matcher is immutable and safe to share between threads. Each line is
// compiled once; literal, prefix, suffix and substring patterns are matched
// with plain comparisons, only the rest go through the glob engine.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

struct GitignorePattern {
  enum class Kind : std::uint8_t {
    exact,     // the target equals `text`
    prefix,    // the target starts with `text`
    suffix,    // the target ends with `text`
    contains,  // the target contains `text`
    inside,    // "dir/**": the path lies below the folder `text`
    glob,      // `text` through the glob engine
  };
  std::string original;  // the line as written, for diagnostics
  std::string text;      // what the kind compares with, escapes resolved unless glob
  // For a glob matched against the whole path: the length of its plain
  // leading text, compared as it stands before the rest goes through the glob
  // engine. As in git, a "**" right after that text therefore counts as one
  // that starts a path component ("foo**/bar" matches "foo/x/bar").
  std::size_t literal_prefix = 0;
  Kind kind = Kind::exact;
  bool negated = false;   // the line started with '!'
  bool dir_only = false;  // the line ended with '/'
  bool anchored = false;  // matched against the whole path, else the last name
};

// Which line decided, if any.
struct GitignoreMatch {
  enum class Kind : std::uint8_t { none, ignore, whitelist };
  Kind kind = Kind::none;
  const GitignorePattern* pattern = nullptr;

  bool is_none() const { return kind == Kind::none; }
  bool is_ignore() const { return kind == Kind::ignore; }
  bool is_whitelist() const { return kind == Kind::whitelist; }
};

class Gitignore {
 public:
  Gitignore() = default;

  // `path` is relative to the rules' folder and not empty.
  GitignoreMatch matched(std::string_view path, bool is_dir) const;

  bool empty() const { return patterns_.empty(); }
  bool has_whitelist() const { return has_whitelist_; }
  std::span<const GitignorePattern> patterns() const { return patterns_; }

 private:
  friend class GitignoreBuilder;
  std::vector<GitignorePattern> patterns_;
  bool has_whitelist_ = false;
};

// Collects lines, then builds. Malformed lines are kept aside so a caller can
// report them; the other lines still apply.
class GitignoreBuilder {
 public:
  // One line of an ignore file, without its line feed. Returns false when
  // the line is a malformed pattern (it is then dropped); comments and blank
  // lines are accepted and ignored.
  bool add_line(std::string_view line);
  // Every line of a file's contents ("\n" or "\r\n" endings, an optional
  // leading byte-order mark).
  void add_file_contents(std::string_view contents);

  const std::vector<std::string>& dropped() const { return dropped_; }
  Gitignore build() &&;

 private:
  Gitignore matcher_;
  std::vector<std::string> dropped_;
};

}  // namespace tallyra
