#pragma once
// Who wrote a history: contributor keys, display names and the dashboard
// rows built from one pass over the commits. Pure; no libgit2 here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/json.h"
#include "history/diff/line_changes.h"

namespace tallyra {

// An author signature; each part is absent when libgit2 gives no text or the
// text is not valid UTF-8.
struct AuthorIdentity {
  std::optional<std::string> name;
  std::optional<std::string> email;
};

// Trimmed and fully lower-cased: how emails are compared.
std::string normalised_email(std::string_view email);

// The trimmed lower-cased email, else the trimmed lower-cased name, else
// "unknown".
std::string contributor_key(const AuthorIdentity& author);

// The trimmed name with its case kept, else the trimmed local part of the
// trimmed email (the whole email when that part is empty), else "Unknown".
std::string display_name(const AuthorIdentity& author);

struct ContributorStats {
  std::string key;
  std::string pseudo;
  std::string name;
  std::string email;
  std::uint64_t commits = 0;
  double commit_percentage = 0;
  std::uint64_t lines = 0;
  double line_percentage = 0;
  double lines_per_commit = 0;
  std::string first_commit_date;
  std::string last_commit_date;
};

struct ContributorsDashboardData {
  std::uint64_t total_commits = 0;
  std::uint64_t total_lines = 0;
  std::vector<ContributorStats> contributors;
};

// What the tally takes from an author signature: worked out once per
// signature rather than once per commit (it lower-cases and trims).
struct ContributorOf {
  std::string key;     // `contributor_key`
  std::string pseudo;  // `display_name`
  std::string name;    // trimmed; "Unknown" without a name
  std::string email;   // trimmed
};
ContributorOf contributor_of(const AuthorIdentity& author);

// Collects commits, oldest first, per contributor key.
class ContributorTally {
 public:
  void add(const AuthorIdentity& author, std::int64_t time, LineChanges changes);
  void add_contributor(const ContributorOf& author, std::int64_t time, LineChanges changes);

  // Rows sorted by lines, then commits (both descending), then pseudo in
  // byte order; ties keep the order of first appearance.
  ContributorsDashboardData dashboard() const;

 private:
  struct Record {
    std::optional<std::int64_t> first_time;
    std::optional<std::int64_t> last_time;
    std::string key;
    std::string pseudo;
    std::string name;
    std::string email;
    std::uint64_t commits = 0;
    std::int64_t lines = 0;
  };
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<Record> records_;
};

Json contributor_stats_json(const ContributorStats& row);
Json dashboard_json(const ContributorsDashboardData& data);

}  // namespace tallyra
