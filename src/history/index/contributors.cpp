/*
 * Turns author signatures into contributors and sums their commits into dashboard rows. A
 * signature is reduced to a key, a display name and trimmed texts; the tally groups by key and
 * keeps running sums, and the dashboard derives shares, dates and order from them at the end.
 * Those sums are left untouched by the dashboard, so commits may still be added after it. The JSON
 * functions copy the finished rows in their order.
 */
#include "history/index/contributors.h"

#include <algorithm>

#include "history/git/text.h"
#include "text/lower_case.h"
#include "text/white_space.h"

namespace tallyra {
namespace {

// An absent text and one of white space alone both come out empty, so callers have a single case
// to test.
std::string trimmed_lower(const std::optional<std::string>& text) {
  return text ? unicode_lower_case(trim_white_space(*text)) : std::string();
}

std::string trimmed(const std::optional<std::string>& text) {
  return text ? std::string(trim_white_space(*text)) : std::string();
}

// Guards against a history without commits or lines: 1 of 4 gives 25.0, and anything of 0 gives
// 0.0.
double percentage(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole) * 100.0;
}

}  // namespace

std::string normalised_email(std::string_view email) { return unicode_lower_case(trim_white_space(email)); }

std::string contributor_key(const AuthorIdentity& author) {
  if (std::string email = trimmed_lower(author.email); !email.empty()) return email;
  if (std::string name = trimmed_lower(author.name); !name.empty()) return name;
  return "unknown";
}

std::string display_name(const AuthorIdentity& author) {
  if (std::string name = trimmed(author.name); !name.empty()) return name;
  if (std::string email = trimmed(author.email); !email.empty()) {
    const std::string_view local = trim_white_space(std::string_view(email).substr(0, email.find('@')));
    return local.empty() ? email : std::string(local);
  }
  return "Unknown";
}

ContributorOf contributor_of(const AuthorIdentity& author) {
  // A name of white space alone stays empty here, unlike an absent one, so that the tally can fill
  // it from a later commit.
  return {contributor_key(author), display_name(author), author.name ? trimmed(author.name) : "Unknown",
          trimmed(author.email)};
}

void ContributorTally::add(const AuthorIdentity& author, std::int64_t time, LineChanges changes) {
  add_contributor(contributor_of(author), time, changes);
}

void ContributorTally::add_contributor(const ContributorOf& author, std::int64_t time, LineChanges changes) {
  // The map holds positions, not pointers, because the records move when the vector grows. The
  // display name is taken from the first commit of a key and stays.
  auto [at, inserted] = index_.try_emplace(author.key, records_.size());
  if (inserted) {
    Record record;
    record.key = author.key;
    record.pseudo = author.pseudo;
    record.name = author.name;
    record.email = author.email;
    records_.push_back(std::move(record));
  }
  Record& record = records_[at->second];
  record.commits += 1;
  // A net figure that may fall below zero: 3 lines added and 10 deleted count as -7.
  record.lines += changes.additions - changes.deletions;
  // Taking the minimum and maximum keeps the dates right where commit times do not rise along the
  // chain.
  record.first_time = record.first_time ? std::min(*record.first_time, time) : time;
  record.last_time = record.last_time ? std::max(*record.last_time, time) : time;
  // A signature whose name or email trims to nothing leaves them to a later
  // commit of the same contributor.
  if (record.name.empty()) record.name = author.name;
  if (record.email.empty()) record.email = author.email;
}

// Totals need a pass of their own, since each row's shares divide by them. Negative nets count as
// zero in both passes, so the shares fit the total: nets of 30, 10 and -5 give a total of 40 and
// shares of 75, 25 and 0.
ContributorsDashboardData ContributorTally::dashboard() const {
  ContributorsDashboardData data;
  for (const auto& record : records_) {
    data.total_commits += record.commits;
    data.total_lines += record.lines > 0 ? static_cast<std::uint64_t>(record.lines) : 0;
  }
  const auto date = [](const std::optional<std::int64_t>& time) {
    return time ? utc_date_string(*time) : std::string("N/A");
  };
  for (const auto& record : records_) {
    ContributorStats row;
    row.key = record.key;
    row.pseudo = record.pseudo;
    row.name = record.name.empty() ? "Unknown" : record.name;
    row.email = record.email;
    row.commits = record.commits;
    row.commit_percentage = percentage(record.commits, data.total_commits);
    row.lines = record.lines > 0 ? static_cast<std::uint64_t>(record.lines) : 0;
    row.line_percentage = percentage(row.lines, data.total_lines);
    row.lines_per_commit = row.commits == 0 ? 0.0 : static_cast<double>(row.lines) / static_cast<double>(row.commits);
    row.first_commit_date = date(record.first_time);
    row.last_commit_date = date(record.last_time);
    data.contributors.push_back(std::move(row));
  }
  std::stable_sort(data.contributors.begin(), data.contributors.end(),
                   [](const ContributorStats& a, const ContributorStats& b) {
                     if (a.lines != b.lines) return a.lines > b.lines;
                     if (a.commits != b.commits) return a.commits > b.commits;
                     return a.pseudo < b.pseudo;
                   });
  return data;
}

Json contributor_stats_json(const ContributorStats& row) {
  Json json = Json::object();
  json["key"] = row.key;
  json["pseudo"] = row.pseudo;
  json["name"] = row.name;
  json["email"] = row.email;
  json["commits"] = row.commits;
  json["commit_percentage"] = row.commit_percentage;
  json["lines"] = row.lines;
  json["line_percentage"] = row.line_percentage;
  json["lines_per_commit"] = row.lines_per_commit;
  json["first_commit_date"] = row.first_commit_date;
  json["last_commit_date"] = row.last_commit_date;
  return json;
}

Json dashboard_json(const ContributorsDashboardData& data) {
  Json rows = Json::array();
  // Starting from an array means an empty history still gives an empty list.
  for (const auto& row : data.contributors) rows.push_back(contributor_stats_json(row));
  Json json = Json::object();
  json["total_commits"] = data.total_commits;
  json["total_lines"] = data.total_lines;
  json["contributors"] = std::move(rows);
  return json;
}

}  // namespace tallyra
