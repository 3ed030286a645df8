/*
 * Counts contributors by reducing each author signature used by a readable commit to a contributor
 * key and collecting the keys in a set.
 */
#include "history/index/index_contributors.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "history/git/text.h"

namespace tallyra {

AuthorIdentity author_identity(const RawAuthor& author) {
  const auto text = [](const std::optional<std::string>& bytes) {
    return bytes ? utf8_text(bytes->c_str()) : std::nullopt;
  };
  return {text(author.name), text(author.email)};
}

std::uint64_t distinct_contributors(const HistoryIndex& index) {
  // One key per distinct signature, not per commit.
  std::vector<char> seen(index.authors.size(), 0);
  std::unordered_set<std::string> keys;
  for (const CommitRecord& record : index.records) {
    // `readable` must be tested first: an unreadable record keeps author 0, which may not exist in
    // `authors`.
    if (!record.readable || seen[record.author]) continue;
    seen[record.author] = 1;
    // Different signatures may share a key; the set counts them once.
    keys.insert(contributor_key(author_identity(index.authors[record.author])));
  }
  return keys.size();
}

}  // namespace tallyra
