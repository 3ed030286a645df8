// The counts of one blob change, whichever diff takes it: libgit2's own below
// the line threshold, the compact one above it (the threshold forced to 0).
// Binary changes count nothing either way, decided as libgit2 decides.
#include "history/diff/blob_line_diff.h"

#include <gtest/gtest.h>

#include <string>

#include "base/testing/temp_tree.h"
#include "history/diff/tree_entries.h"
#include "history/git/libgit2.h"

namespace tallyra {
namespace {

// A repository whose work tree marks "*.dat" binary and "*.nodiff" as not
// diffed.
class BlobLineDiff : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_libgit2();
    git_repository* raw = nullptr;
    ASSERT_EQ(git_repository_init(&raw, tree_.path().c_str(), 0), 0);
    repo_.reset(raw);
    tree_.write(".gitattributes", "*.dat binary\n*.nodiff -diff\n");
  }

  BlobPtr blob(const std::string& content) {
    git_oid id;
    EXPECT_EQ(git_blob_create_from_buffer(&id, repo_.get(), content.data(), content.size()), 0);
    return lookup_blob(repo_.get(), id);
  }

  testing::TempTree tree_;
  RepositoryPtr repo_;
};

std::string numbered_lines(int count, const std::string& prefix) {
  std::string text;
  for (int n = 0; n < count; ++n) text += prefix + std::to_string(n) + "\n";
  return text;
}

TEST_F(BlobLineDiff, EitherDiffCountsWhatLibgit2Counts) {
  const std::string text = numbered_lines(3000, "line ");
  std::string rewritten = text;
  for (std::size_t at = 0; (at = rewritten.find("line 1", at)) != std::string::npos;) rewritten[at] = 'L';
  const std::string nul(1, '\0');
  std::string late_nul = text;
  late_nul[9000] = '\0';
  const struct {
    const char* name;
    const char* path;  // null: no attributes apply
    bool has_old, has_new;
    std::string old_text, new_text;
    LineChanges expected;
  } cases[] = {
      {"a text change", "a.c", true, true, text, rewritten, {1111, 1111}},
      {"a text change without a path", nullptr, true, true, text, rewritten, {1111, 1111}},
      {"an added file", "a.c", false, true, "", text, {3000, 0}},
      {"a deleted file", "a.c", true, false, text, "", {0, 3000}},
      {"an empty file made", "a.c", true, true, "", "x\ny", {2, 0}},
      {"a NUL near the start of the new side", "a.c", true, true, text, nul + text, {0, 0}},
      {"a NUL near the start of the old side", "a.c", true, true, "x" + nul + "\n" + text, rewritten, {0, 0}},
      {"a NUL near the start, no path", nullptr, true, true, "x" + nul + "\n" + text, rewritten, {0, 0}},
      {"a NUL far from the start", "a.c", true, true, text, late_nul, {1, 1}},
      {"a path marked binary", "data/a.dat", true, true, text, rewritten, {0, 0}},
      {"a path not diffed", "a.nodiff", true, true, text, rewritten, {0, 0}},
      {"an added file marked binary", "a.dat", false, true, "", text, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BlobPtr old_blob = c.has_old ? blob(c.old_text) : nullptr;
    BlobPtr new_blob = c.has_new ? blob(c.new_text) : nullptr;
    LineChanges reference;
    ASSERT_EQ(git_diff_blobs(old_blob.get(), c.path, new_blob.get(), c.path, nullptr, nullptr, nullptr, nullptr,
                             count_diff_line, &reference),
              0);
    EXPECT_EQ(reference, c.expected) << reference.additions << " " << reference.deletions;
    for (const std::size_t threshold : {kCompactDiffAboveLines, std::size_t{0}, std::size_t{2999}}) {
      SCOPED_TRACE("compact above " + std::to_string(threshold) + " lines");
      const Result<LineChanges> counted = blob_line_changes(old_blob.get(), new_blob.get(), c.path, threshold);
      ASSERT_TRUE(counted.ok()) << counted.error();
      EXPECT_EQ(*counted, c.expected) << counted->additions << " " << counted->deletions;
    }
  }
}

}  // namespace
}  // namespace tallyra
