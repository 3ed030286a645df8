/*
 * Builds a CommitHeader by one of two routes. read_commit_header first asks libgit2 for the commit
 * and copies its fields through header_of; when that lookup fails, it reads the raw object from
 * the object database and passes its bytes to parse_commit_header. That parser tolerates malformed
 * identities and parent lines but insists on a readable tree. The parsing helpers return views
 * into the text they are given, so the object must stay open until its fields have been copied
 * into strings.
 */
#include "history/git/commit_header.h"

#include <limits>

#include "history/git/text.h"

namespace tallyra {
namespace {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Seconds since the epoch at the start of `text` (after spaces); 0 when there
// are no digits or they do not fit, as git shows such a date.
std::int64_t leading_seconds(std::string_view text) {
  text = trim(text);
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[digits] - '0');
    // Checked before multiplying, so value never exceeds the signed maximum 9223372036854775807.
    // With value 922337203685477580, a next digit 7 still fits, while 8 lowers the bound to
    // 922337203685477579 and gives 0.
    if (value > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return digits ? static_cast<std::int64_t>(value) : 0;
}

struct Identity {
  std::string name;
  std::string email;
  std::int64_t time = 0;
};

// "Name <email> seconds zone". Without "<...>", everything up to a trailing
// "seconds zone" is the name and the email is empty.
Identity parse_identity(std::string_view text) {
  Identity identity;
  const auto open = text.find('<');
  // Only a ">" after the "<" closes the email; without "<" the search is skipped and both stay
  // npos.
  const auto close = open == std::string_view::npos ? open : text.find('>', open);
  if (close != std::string_view::npos) {
    identity.name = trim(text.substr(0, open));
    identity.email = trim(text.substr(open + 1, close - open - 1));
    identity.time = leading_seconds(text.substr(close + 1));
    return identity;
  }
  std::string_view rest = trim(text);
  std::string_view name = rest;
  const auto zone = rest.rfind(' ');
  if (zone != std::string_view::npos) {
    // Trimming guarantees that zone is at least 1 here. "Ann 1700000000 +0100" has its last spaces
    // at 3 and 14, so the date starts at 4 and the name is "Ann". "Ann Lee" has one space, so the
    // date candidate is the whole text; it starts with no digit and all of it stays the name.
    const auto seconds = rest.rfind(' ', zone - 1);
    const std::string_view date = rest.substr(seconds == std::string_view::npos ? 0 : seconds + 1);
    if (!date.empty() && date[0] >= '0' && date[0] <= '9') {
      identity.time = leading_seconds(date);
      name = seconds == std::string_view::npos ? std::string_view{} : rest.substr(0, seconds);
    }
  }
  identity.name = trim(name);
  return identity;
}

// The length is checked first because git_oid_fromstrn accepts shorter ids and pads them with
// zeros. Text after the 40 digits is ignored.
bool parse_oid(std::string_view hex, git_oid& id) {
  return hex.size() >= GIT_OID_HEXSZ && git_oid_fromstrn(&id, hex.data(), GIT_OID_HEXSZ) == 0;
}

}  // namespace

CommitHeader header_of(const git_commit* commit) {
  CommitHeader header;
  header.id = *git_commit_id(commit);
  header.tree = *git_commit_tree_id(commit);
  header.parent_count = git_commit_parentcount(commit);
  if (header.parent_count > 0) {
    // With no id for the first parent, the commit counts as a root, so a chain walk never follows
    // an unset first_parent.
    if (const git_oid* parent = git_commit_parent_id(commit, 0))
      header.first_parent = *parent;
    else
      header.parent_count = 0;
  }
  header.time = git_commit_time(commit);
  if (const git_signature* author = git_commit_author(commit)) {
    // A null pointer stays absent; building a std::string from it would be undefined.
    const auto text = [](const char* bytes) { return bytes ? std::optional<std::string>(bytes) : std::nullopt; };
    header.author = {text(author->name), text(author->email)};
  }
  return header;
}

std::optional<CommitHeader> parse_commit_header(const git_oid& id, std::string_view raw) {
  CommitHeader header;
  header.id = id;
  bool has_tree = false;
  while (!raw.empty()) {
    const auto end = raw.find('\n');
    const std::string_view line = raw.substr(0, end);
    // A last line without a newline leaves raw empty, which ends the loop.
    raw = end == std::string_view::npos ? std::string_view{} : raw.substr(end + 1);
    if (line.empty()) break;  // the message follows
    if (line.starts_with("tree ") && !has_tree) {
      has_tree = parse_oid(line.substr(5), header.tree);
      if (!has_tree) return std::nullopt;
    } else if (line.starts_with("parent ")) {
      git_oid parent;
      // An unreadable parent is skipped and not counted, so first_parent is the first readable
      // one.
      if (!parse_oid(line.substr(7), parent)) continue;
      if (header.parent_count++ == 0) header.first_parent = parent;
    } else if (line.starts_with("author ") && !header.author.name) {
      // The name is set even when empty, so later author lines are ignored. For committer lines
      // the last one wins.
      Identity author = parse_identity(line.substr(7));
      header.author = {std::move(author.name), std::move(author.email)};
    } else if (line.starts_with("committer ")) {
      header.time = parse_identity(line.substr(10)).time;
    }
  }
  if (!has_tree) return std::nullopt;
  return header;
}

Error unreadable_object(const git_oid& id, int code) {
  if (code == GIT_ENOTFOUND) return Error{"the repository is incomplete: object " + oid_text(id) + " cannot be read"};
  // The reason comes from libgit2's last error, so call this before another libgit2 call can
  // replace it.
  return Error{"the repository is damaged: object " + oid_text(id) + " cannot be read (" + git_failure(code).message +
               ")"};
}

Result<CommitHeader> read_commit_header(git_repository* repo, const git_oid& id) {
  if (CommitPtr commit = lookup_commit(repo, id)) return header_of(commit.get());
  git_odb* raw_odb = nullptr;
  if (int code = git_repository_odb(&raw_odb, repo)) return git_failure(code);
  std::unique_ptr<git_odb, GitFree<git_odb, git_odb_free>> odb(raw_odb);
  git_odb_object* raw_object = nullptr;
  // The lookup above fails alike for missing, malformed and wrongly typed objects; this read and
  // the type check below tell them apart.
  if (int code = git_odb_read(&raw_object, odb.get(), &id)) return unreadable_object(id, code);
  std::unique_ptr<git_odb_object, GitFree<git_odb_object, git_odb_object_free>> object(raw_object);
  if (git_odb_object_type(object.get()) != GIT_OBJECT_COMMIT)
    return Error{"the repository is damaged: object " + oid_text(id) + " is not a commit"};
  const std::string_view bytes(static_cast<const char*>(git_odb_object_data(object.get())),
                               git_odb_object_size(object.get()));
  auto header = parse_commit_header(id, bytes);
  if (!header) return Error{"the repository is damaged: commit " + oid_text(id) + " names no tree"};
  return std::move(*header);
}

}  // namespace tallyra
