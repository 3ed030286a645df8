// Lines of code per language carried from commit to commit by the changed
// blobs' differences, against what a full count of each tree would say.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "history/index/tree_deltas.h"

namespace tallyra {
namespace {

// The changes of one commit; with forward false they are taken back instead, so {1, 1, 5} removes
// one file and five lines of language 1.
struct Step {
  std::vector<LanguageDelta> deltas;
  bool forward = true;
};

struct CarriedCase {
  std::string name;
  LanguageTally start;
  std::vector<Step> steps;
  std::optional<LanguageTally> expected;  // none: the last step cannot know
};

// A tally holds lines but not files. When a language from the start loses a file and ends at zero
// lines, nobody can tell whether an empty file remains, so the step fails. A language that came in
// during the steps can be removed again, since its files were counted from the first. Deltas of
// one commit count together: {1, -1, -10} and {1, 1, 2} on 10 lines leave 2 and no change in
// files.
TEST(CarriedTally, FollowsDeltasOrAdmitsItCannot) {
  const CarriedCase cases[] = {
      {"an edit moves the lines", {{1, 10}}, {{{{1, 0, 5}}}}, LanguageTally{{1, 15}}},
      {"an empty file brings its language in", {{1, 10}}, {{{{2, 1, 0}}}}, LanguageTally{{1, 10}, {2, 0}}},
      {"a language emptied of lines keeps its files", {{1, 10}}, {{{{1, 0, -10}}}}, LanguageTally{{1, 0}}},
      {"a deletion that leaves lines", {{1, 10}}, {{{{1, -1, -4}}}}, LanguageTally{{1, 6}}},
      {"a deletion that leaves no lines may have taken the last file", {{1, 10}}, {{{{1, -1, -10}}}}, std::nullopt},
      {"a language added and removed again is gone",
       {{1, 10}},
       {{{{3, 1, 0}}}, {{{3, -1, 0}}}},
       LanguageTally{{1, 10}}},
      {"several blobs of one language in one commit", {{1, 10}}, {{{{1, -1, -10}, {1, 1, 2}}}}, LanguageTally{{1, 2}}},
      {"a step back undoes a step forward",
       {{1, 10}, {4, 1}},
       {{{{1, 1, 5}, {2, 1, 3}}}, {{{1, 1, 5}, {2, 1, 3}}, false}},
       LanguageTally{{1, 10}, {4, 1}}},
      {"back past the commit that added a language's only file",
       {{1, 10}, {2, 0}},
       {{{{2, 1, 0}}, false}},
       std::nullopt},
      {"languages stay sorted", {{5, 1}}, {{{{9, 1, 2}, {0, 1, 3}, {5, 0, 1}}}}, LanguageTally{{0, 3}, {5, 2}, {9, 2}}},
      {"no deltas, no change", {{1, 10}}, {{{}}}, LanguageTally{{1, 10}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    CarriedTally carried;
    EXPECT_FALSE(carried.step({}, true)) << "nothing to carry yet";
    carried.reset(test.start);
    bool known = true;
    // Keeps the answer of the last step only, so a case that expects none must fail at its final
    // step.
    for (const Step& step : test.steps) known = carried.step(step.deltas, step.forward);
    ASSERT_EQ(known, test.expected.has_value());
    EXPECT_EQ(carried.ready(), known);
    if (known) EXPECT_EQ(carried.lines(), *test.expected);
  }
}

// A failed step drops the tally, and even a delta that would restore the lines cannot bring it
// back; only reset does.
TEST(CarriedTally, StartsAfreshFromEachTally) {
  CarriedTally carried;
  carried.reset({{1, 10}});
  ASSERT_FALSE(carried.step(std::vector<LanguageDelta>{{1, -1, -10}}, true));
  EXPECT_FALSE(carried.step(std::vector<LanguageDelta>{{1, 1, 10}}, true)) << "a failed step leaves nothing to carry";
  carried.reset({{2, 3}});
  ASSERT_TRUE(carried.step(std::vector<LanguageDelta>{{2, 1, 1}}, true));
  EXPECT_EQ(carried.lines(), (LanguageTally{{2, 4}})) << "nothing of the earlier start is left";
}

// The other bytes stay zero, so different arguments give different ids.
git_oid oid_of(unsigned char byte) {
  git_oid id{};
  id.id[0] = byte;
  return id;
}

TEST(TreeDeltas, FromTheBlobChangesOfEachCommit) {
  const git_oid a = oid_of(1), b = oid_of(2), c = oid_of(3), unknown = oid_of(9);
  // The id named unknown is left out on purpose: a code blob missing here makes its commit's
  // deltas unknown.
  const BlobLines lines{{a, 4}, {b, 7}, {c, 0}};
  const std::vector<BlobChange> blobs{
      {0, {}, a, false, true, 1, 0},                   // added in commit 0
      {0, a, b, true, true, 1, 1},                     // changed in commit 1
      {1, {}, unknown, false, true, std::nullopt, 1},  // not code: its lines do not matter
      {2, {}, c, false, true, 2, 2},
      {2, c, unknown, true, true, 2, 3},  // its new lines are not known
      {0, b, {}, true, false, 1, 4},      // deleted
  };
  // One flag per commit, in the order of the commit numbers that end each blob row. Commit 1 stays
  // known although it also touches the missing blob, because that row has no language.
  const TreeDeltas deltas = tree_deltas(blobs, lines, {0, 1, 1, 1, 1, 1});
  // Commit 0 does not follow a known commit; commit 3 changed a blob whose
  // lines are not known.
  EXPECT_EQ(deltas.known, (std::vector<char>{0, 1, 1, 0, 1, 1}));
  const auto as_tuples = [&](std::size_t k) {
    std::vector<std::tuple<int, std::int64_t, std::int64_t>> found;
    for (const LanguageDelta& delta : deltas.of(k)) found.emplace_back(delta.language, delta.files, delta.lines);
    return found;
  };
  using Found = std::vector<std::tuple<int, std::int64_t, std::int64_t>>;
  // The edit goes from blob a with 4 lines to b with 7: no change in files, 3 more lines.
  EXPECT_EQ(as_tuples(1), (Found{{1, 0, 3}}));
  // An added empty file still gives a delta, which is what brings its language into the tally.
  EXPECT_EQ(as_tuples(2), (Found{{2, 1, 0}}));
  EXPECT_EQ(as_tuples(4), (Found{{1, -1, -7}}));
  // Commit 5 has no blob rows, so it is known and changes nothing.
  EXPECT_TRUE(as_tuples(5).empty());
}

}  // namespace
}  // namespace tallyra
