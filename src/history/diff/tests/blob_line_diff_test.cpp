// The counts of one blob change, whichever diff takes it: libgit2's own below
// the line threshold, the compact one above it (the threshold forced to 0).
// Binary changes count nothing either way, decided as libgit2 decides.
#include "history/diff/blob_line_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
  // The 0 asks for a repository that is not bare, since `.gitattributes` is to be found in a work
  // tree. A fatal failure here keeps gtest from running the test body without a repository.
  void SetUp() override {
    ensure_libgit2();
    git_repository* raw = nullptr;
    ASSERT_EQ(git_repository_init(&raw, tree_.path().c_str(), 0), 0);
    repo_.reset(raw);
    tree_.write(".gitattributes", "*.dat binary\n*.nodiff -diff\n");
  }

  // Goes through the object database because libgit2's blob diff and `blob_line_changes` both take
  // blobs, not buffers. The check is EXPECT because ASSERT returns without a value, which a
  // function returning `BlobPtr` cannot do.
  BlobPtr blob(const std::string& content) {
    git_oid id;
    EXPECT_EQ(git_blob_create_from_buffer(&id, repo_.get(), content.data(), content.size()), 0);
    return lookup_blob(repo_.get(), id);
  }

  // Declared before `repo_` and so destroyed after it: the repository handle is released while the
  // owner of its folder still exists.
  testing::TempTree tree_;
  RepositoryPtr repo_;
};

// `numbered_lines(2, "row ")` gives "row 0\nrow 1\n"; a count of 0 gives an empty text.
std::string numbered_lines(int count, const std::string& prefix) {
  std::string text;
  for (int n = 0; n < count; ++n) text += prefix + std::to_string(n) + "\n";
  return text;
}

// The blob diff without a path (no attributes) against libgit2's own.
void expect_counts_of_libgit2_without_path(const git_blob* old_blob, const git_blob* new_blob) {
  LineChanges reference;
  // Null options mean libgit2's defaults. `count_diff_line` is the line callback and `reference`
  // its payload; a binary pair brings no line callbacks, so its counts stay as initialised.
  ASSERT_EQ(git_diff_blobs(old_blob, nullptr, new_blob, nullptr, nullptr, nullptr, nullptr, nullptr, count_diff_line,
                           &reference),
            0);
  const Result<LineChanges> counted = blob_line_changes(old_blob, new_blob, nullptr);
  // Must stop before `*counted` is read when there is no result. ASSERT leaves only this helper,
  // so a caller's loop goes on to its next pair.
  ASSERT_TRUE(counted.ok()) << counted.error();
  EXPECT_EQ(*counted, reference) << counted->additions << " " << counted->deletions << " against "
                                 << reference.additions << " " << reference.deletions;
}

TEST_F(BlobLineDiff, EitherDiffCountsWhatLibgit2Counts) {
  const std::string text = numbered_lines(3000, "line ");
  std::string rewritten = text;
  // Overwriting the 'l' stops the same place from matching again, so the search resumes there
  // without a step. The hits are the numbers below 3000 that begin with 1: 1 + 10 + 100 + 1000 =
  // 1111 lines, each deleted once and added once.
  for (std::size_t at = 0; (at = rewritten.find("line 1", at)) != std::string::npos;) rewritten[at] = 'L';
  // Built from a count and a character, as the literal "\0" would convert to an empty string.
  const std::string nul(1, '\0');
  std::string late_nul = text;
  late_nul[9000] = '\0';
  const struct {
    const char* name;
    const char* path;  // null: no attributes apply
    // False passes a null blob, a side that does not exist. That differs from an existing blob
    // with empty text, as in "an empty file made".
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
    // Holds the table itself to libgit2 first, so a wrong expected value shows up apart from a
    // wrong result of `blob_line_changes`.
    EXPECT_EQ(reference, c.expected) << reference.additions << " " << reference.deletions;
    // The same counts must come out at every threshold: the default, 0, and 2999, which is one
    // below the 3000 lines of `text`.
    for (const std::size_t threshold : {kCompactDiffAboveLines, std::size_t{0}, std::size_t{2999}}) {
      SCOPED_TRACE("compact above " + std::to_string(threshold) + " lines");
      const Result<LineChanges> counted = blob_line_changes(old_blob.get(), new_blob.get(), c.path, threshold);
      ASSERT_TRUE(counted.ok()) << counted.error();
      EXPECT_EQ(*counted, c.expected) << counted->additions << " " << counted->deletions;
    }
  }
}

// Where no attribute applies, the change is diffed without libgit2: binary by
// content alone, then the compact diff. Each pair against libgit2's blob diff
// of the same blobs, without a path.
TEST_F(BlobLineDiff, WithoutAttributesCountsAsLibgit2ByContentAlone) {
  const std::string text = numbered_lines(1200, "row ");  // about 9 KB
  // Bytes 7999, 8000 and 8001 are the 'o', the 'w' and the space of "row 1012", which starts at
  // byte 7998. None is a line end, so each NUL alters one line and leaves the line count alone.
  const auto nul_at = [&text](std::size_t at) {
    std::string changed = text;
    changed[at] = '\0';
    return changed;
  };
  std::string crlf = text;
  // After the insertion the '\n' sits at `at + 1`, so the step of 2 passes it; a step of 1 would
  // find the same '\n' forever.
  for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.insert(at, "\r");
  std::string no_final_newline = text;
  no_final_newline.pop_back();
  std::string repeated;
  for (int n = 0; n < 900; ++n) repeated += n % 3 ? "}\n" : "\n";
  const std::string long_line(20000, 'x');
  const std::string nul(1, '\0');
  const std::string bom = "\xff\xfe";
  const struct {
    const char* name;
    bool has_old, has_new;
    std::string old_text, new_text;
  } cases[] = {
      {"a plain edit", true, true, text, numbered_lines(1100, "row ") + "tail\n"},
      {"an added file", false, true, "", text},
      {"a deleted file", true, false, text, ""},
      {"an empty file filled", true, true, "", "a\nb"},
      {"a file emptied", true, true, "a\nb\n", ""},
      {"the final newline removed", true, true, text, no_final_newline},
      {"the final newline added", true, true, no_final_newline, text},
      {"CRLF for LF", true, true, text, crlf},
      {"a NUL at byte 7999 of the new side", true, true, text, nul_at(7999)},
      {"a NUL at byte 8000 of the new side", true, true, text, nul_at(8000)},
      {"a NUL at byte 8001 of the new side", true, true, text, nul_at(8001)},
      {"a NUL at byte 7999 of the old side", true, true, nul_at(7999), text},
      {"a NUL at byte 8000 of the old side", true, true, nul_at(8000), text},
      {"a NUL at the start of an added file", false, true, "", nul + text},
      {"a NUL at byte 8000 of an added file", false, true, "", nul_at(8000)},
      {"a NUL at the start of a deleted file", true, false, nul + text, ""},
      {"a lone NUL against text", true, true, nul, "a\n"},
      {"a UTF-16 byte order mark", true, true, bom + "ab\n", bom + "ac\n"},
      {"mostly control bytes", true, true, std::string(300, '\x01') + "\n", std::string(300, '\x02') + "\n"},
      {"many equal lines shifted", true, true, repeated, "\n" + repeated},
      {"a long line changed at its end", true, true, long_line + "a\n", long_line + "b\n"},
      {"only empty lines", true, true, "\n\n\n\n", "\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BlobPtr old_blob = c.has_old ? blob(c.old_text) : nullptr;
    BlobPtr new_blob = c.has_new ? blob(c.new_text) : nullptr;
    expect_counts_of_libgit2_without_path(old_blob.get(), new_blob.get());
  }
  // The probe's boundary, stated outright: 8000 bytes are looked at.
  EXPECT_TRUE(looks_binary(nul_at(kBinaryProbeBytes - 1)));
  // The index equal to the probe's length is the first byte not looked at, so a NUL there leaves
  // the text diffable.
  EXPECT_FALSE(looks_binary(nul_at(kBinaryProbeBytes)));
  EXPECT_FALSE(looks_binary({}));
}

TEST_F(BlobLineDiff, WithoutAttributesCountsAsLibgit2OnRandomPairs) {
  // Short texts from a small vocabulary (so lines recur), edited at random,
  // sometimes without a final newline, with CRs, or with a NUL somewhere in
  // the first 8,200 bytes.
  std::mt19937 random(17);
  // At most 12 distinct lines can arise, six items each with or without a CR, so most texts repeat
  // lines. The fixed seed makes a failing round repeatable.
  const auto random_text = [&random](std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
      text += "item " + std::to_string(random() % 6);
      if (random() % 8 == 0) text += '\r';
      text += '\n';
    }
    return text;
  };
  for (int round = 0; round < 300; ++round) {
    std::string old_text = random_text(random() % 60);
    std::string new_text = old_text;
    for (int edit = static_cast<int>(random() % 6); edit > 0; --edit) {
      // The guard avoids a remainder by zero, which is undefined, when earlier edits have emptied
      // the text.
      const std::size_t at = new_text.empty() ? 0 : random() % new_text.size();
      // Offsets count bytes, not lines, so a cut can start or end inside a line and join its
      // remains to the inserted text. When `end` equals `at`, the edit is a pure insertion.
      const std::size_t end = std::min(new_text.size(), at + random() % 30);
      new_text.replace(at, end - at, random_text(random() % 4));
    }
    if (random() % 4 == 0 && !new_text.empty()) new_text.pop_back();
    if (random() % 10 == 0) {
      // Padded past the probe, a NUL on either side of its end.
      std::string& side = random() % 2 ? old_text : new_text;
      side = std::string(7990 + random() % 20, 'p') + "\n" + side;
      side[7995 + random() % 10] = '\0';
    }
    SCOPED_TRACE("round " + std::to_string(round));
    // An empty text still makes a blob, so neither side is null here; absent sides are left to the
    // tables above.
    BlobPtr old_blob = blob(old_text), new_blob = blob(new_text);
    expect_counts_of_libgit2_without_path(old_blob.get(), new_blob.get());
  }
}

}  // namespace
}  // namespace tallyra
