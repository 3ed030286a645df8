/*
 * Checks how commits are gathered into contributors, from the key and name derived for one author
 * to the totals, shares, dates and order of the dashboard. The tally tests add commits one by one
 * and then read the dashboard, whose JSON form is compared with expected text. The expected values
 * depend on the order of the adds where a first commit settles a contributor's name.
 */
#include "history/index/contributors.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

using std::nullopt;

// The key is the trimmed, lower-cased email, else the name treated the same way, else "unknown".
// The display name prefers the trimmed name, then the part of the email before the @. Blank and
// absent values are passed over alike.
TEST(Contributors, KeysAndDisplayNames) {
  const struct {
    std::optional<std::string> name;
    std::optional<std::string> email;
    const char* key;
    const char* pseudo;
  } cases[] = {
      {"Ada Lovelace", "  Ada@Example.COM \t", "ada@example.com", "Ada Lovelace"},
      {"Bob", "", "bob", "Bob"},
      {" Bob ", nullopt, "bob", "Bob"},
      {nullopt, nullopt, "unknown", "Unknown"},
      {"", "   ", "unknown", "Unknown"},
      {"   ", "dev@example.com", "dev@example.com", "dev"},
      {nullopt, " @example.com", "@example.com", "@example.com"},                  // empty local part: whole email
      {nullopt, "x @y", "x @y", "x"},                                              // local part trimmed again
      {"\xC3\x89mile", "\xC3\x89MILE@X.FR", "\xC3\xA9mile@x.fr", "\xC3\x89mile"},  // full Unicode lower-casing
      {"\xE2\x80\x83Zo\xC3\xAB\xC2\xA0", nullopt, "zo\xC3\xAB", "Zo\xC3\xAB"},     // Unicode white space trimmed
  };
  for (const auto& c : cases) {
    const AuthorIdentity author{c.name, c.email};
    EXPECT_EQ(contributor_key(author), c.key) << c.key;
    EXPECT_EQ(display_name(author), c.pseudo) << c.key;
  }
}

TEST(Contributors, SharesAndOrder) {
  ContributorTally tally;
  const AuthorIdentity a{"A", "a@x"}, b{"B", "b@x"};
  const std::int64_t day = 86400;
  // Lines are additions minus deletions: a has 50 + (60 - 10) + 0 = 100 in three commits, b has
  // 300 in one. Of 400 lines and 4 commits, that gives a 25% and 75%, and b the reverse.
  tally.add(a, 10 * day, {50, 0});
  tally.add(a, 12 * day, {60, 10});
  tally.add(b, 11 * day, {300, 0});
  tally.add(a, 5 * day, {0, 0});  // an older time later in history still lowers the first date
  const auto data = tally.dashboard();
  EXPECT_EQ(data.total_commits, 4u);
  EXPECT_EQ(data.total_lines, 400u);
  ASSERT_EQ(data.contributors.size(), 2u);
  // More lines rank b first despite its fewer commits.
  const auto& first = data.contributors[0];
  EXPECT_EQ(first.key, "b@x");
  EXPECT_DOUBLE_EQ(first.commit_percentage, 25.0);
  EXPECT_DOUBLE_EQ(first.line_percentage, 75.0);
  EXPECT_EQ(first.first_commit_date, first.last_commit_date);
  const auto& second = data.contributors[1];
  EXPECT_EQ(second.commits, 3u);
  EXPECT_EQ(second.lines, 100u);
  EXPECT_DOUBLE_EQ(second.commit_percentage, 75.0);
  EXPECT_DOUBLE_EQ(second.line_percentage, 25.0);
  EXPECT_DOUBLE_EQ(second.lines_per_commit, 100.0 / 3.0);
  // Day 0 is 1970-01-01, so day 5 is the 6th and day 12 the 13th.
  EXPECT_EQ(second.first_commit_date, "1970-01-06");
  EXPECT_EQ(second.last_commit_date, "1970-01-13");

  const Json json = dashboard_json(data);
  // Compared as text, cut to the 66 characters of the expected start, so that the order of the
  // members counts.
  EXPECT_EQ(json.dump().substr(0, 66), R"({"total_commits":4,"total_lines":400,"contributors":[{"key":"b@x",)");
  std::vector<std::string> keys;
  for (const auto& item : json["contributors"][0].items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"key", "pseudo", "name", "email", "commits", "commit_percentage", "lines",
                                      "line_percentage", "lines_per_commit", "first_commit_date", "last_commit_date"}));
}

TEST(Contributors, TiesSortByPseudoBytesAndNegativeLinesCountZero) {
  ContributorTally tally;
  // Four contributors tie at 5 lines. By first byte, A (0x41) comes before Z (0x5A), b (0x62) and
  // the accented letter (0xC3), so capitals precede small letters.
  for (const char* name : {"\xC3\x89mile", "bob", "Zoe", "Alice"}) tally.add({name, nullopt}, 0, {5, 0});
  tally.add({"Neg", "neg@x"}, 0, {1, 20});
  const auto data = tally.dashboard();
  std::vector<std::string> order;
  for (const auto& row : data.contributors) order.push_back(row.pseudo);
  EXPECT_EQ(order, (std::vector<std::string>{"Alice", "Zoe", "bob", "\xC3\x89mile", "Neg"}));
  const auto& negative = data.contributors.back();
  EXPECT_EQ(negative.lines, 0u);
  EXPECT_EQ(negative.line_percentage, 0.0);
  EXPECT_EQ(negative.lines_per_commit, 0.0);
  // Neg's 1 - 20 = -19 counts as zero before the sum, leaving 4 * 5 = 20; added as it is, it would
  // bring the total down to 1.
  EXPECT_EQ(data.total_lines, 20u);
}

TEST(Contributors, EmptyNameAndEmailFilledByLaterCommits) {
  ContributorTally tally;
  tally.add({"  ", "dev@x"}, 0, {});
  // The same key in other letter case: this commit fills the blank name, but the display name
  // "dev" and the first spelling of the email stay.
  tally.add({"Dev Person", "DEV@x"}, 1, {});
  tally.add({nullopt, "solo@x"}, 0, {});
  tally.add({"Late Name", "solo@x"}, 1, {});  // absent name starts as "Unknown" and stays
  tally.add({"NoMail", nullopt}, 0, {});
  tally.add({"nomail", " "}, 1, {});  // same key by name
  const auto data = tally.dashboard();
  // Six commits fold into three contributors.
  ASSERT_EQ(data.contributors.size(), 3u);
  // Rows are told apart by key, so this test does not depend on their order.
  for (const auto& row : data.contributors) {
    if (row.key == "dev@x") {
      EXPECT_EQ(row.pseudo, "dev");
      EXPECT_EQ(row.name, "Dev Person");
      EXPECT_EQ(row.email, "dev@x");
    } else if (row.key == "solo@x") {
      EXPECT_EQ(row.name, "Unknown");
      EXPECT_EQ(row.pseudo, "solo");
    } else {
      EXPECT_EQ(row.key, "nomail");
      EXPECT_EQ(row.email, "");
      EXPECT_EQ(row.pseudo, "NoMail");
    }
  }
  // With no commits there is nothing to divide by, and the list is empty.
  EXPECT_TRUE(ContributorTally().dashboard().contributors.empty());
  EXPECT_EQ(dashboard_json({}).dump(), R"({"total_commits":0,"total_lines":0,"contributors":[]})");
}

}  // namespace
}  // namespace tallyra
