// The history index and its cache: whatever the cache holds, every answer
// is the one computed without it; and what can be reused is reused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <span>

#include "history/cache/index_codec.h"
#include "history/cache/index_store.h"
#include "history/commands.h"
#include "history/git/repository.h"
#include "history/history_access.h"
#include "history/tests/awkward_history.h"
#include "history/tests/cache_entry_files.h"
#include "history/tests/scratch_repo.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;
using testing::Answers;
using testing::answers;
using testing::build_awkward_history;
using testing::cached_in;
using testing::git_folder;
using testing::lines;
using testing::lose_object;
using testing::read_file;
using testing::ScratchRepo;
using testing::write_file;

// Re-stamps the repository's entry as another format or environment wrote it.
void restamp(const std::string& folder, const std::string& path, IndexStamp stamp) {
  // Decodes the whole entry and encodes the same records again, so the rewritten file differs from
  // the one the cache wrote in its stamp alone. Stamp fields that the caller leaves out keep their
  // defaults.
  const std::string file = index_file_path(folder, git_folder(path));
  auto index = decode_index(read_file(file));
  // A failed ASSERT returns from this helper only. The calling step goes on with the file as it
  // was, and the test is still reported as failed.
  ASSERT_TRUE(index);
  write_file(file, encode_index(*index, stamp));
}

// The steps run in order on one repository and one cache, each starting from the history,
// attributes and entry the step before it left. Moving or dropping a step therefore changes what
// the later ones meet.
TEST(HistoryCache, EveryAnswerIsTheOneComputedWithoutIt) {
  ScratchRepo repo;
  build_awkward_history(repo);
  ScratchRepo other;
  other.write("x.py", "x\n");
  other.commit("2024-01-01T10:00:00+00:00");
  const std::string cache = repo.scratch() + "/cache";
  const std::string entry = index_file_path(cache, git_folder(repo.path()));
  // Makes a step out of one git command. The returned closure holds the repository by reference
  // and copies only the pointer to the arguments, so pass string literals, which outlive the step
  // table.
  const auto git = [&](const char* arguments) { return [&repo, arguments] { repo.git(arguments); }; };
  const struct {
    const char* name;
    std::function<void()> change;
    bool changes_answers;  // the step must show in the answers
  } steps[] = {
      {"cold", [] {}, false},
      {"warm", [] {}, false},
      {"HEAD moved forward by three commits",
       [&] {
         // Adds m0.py with 2 lines, m1.py with 3 and m2.py with 4, dated the first three days of
         // February.
         for (int i = 0; i < 3; ++i) {
           repo.write("more/m" + std::to_string(i) + ".py", lines(i + 2));
           repo.commit("2024-02-0" + std::to_string(i + 1) + "T10:00:00+00:00", {"Eve", "eve@example.com"});
         }
       },
       true},
      {"the last commit amended", git("commit -q --amend -m amended --author='Amy <amy@example.com>'"), true},
      {"reset to an older commit, then a new line of history",
       [&] {
         // The amend in the previous step replaced the third new commit and added none, so HEAD~3
         // is the tip that build_awkward_history left. The new commit then branches off there, and
         // the entry's last three commits are no longer in the chain.
         repo.git("reset -q --hard HEAD~3");
         repo.write("new.rs", lines(9));
         repo.commit("2024-03-01T10:00:00+00:00");
       },
       true},
      {"a damaged entry",
       [&] {
         // XOR with a nonzero value changes the byte whatever it held, so the file is sure to
         // differ while its length stays the same.
         std::string bytes = read_file(entry);
         bytes[bytes.size() / 2] ^= 0x55;
         write_file(entry, bytes);
       },
       false},
      {"a truncated entry", [&] { write_file(entry, read_file(entry).substr(0, 100)); }, false},
      {"an entry of another format version", [&] { restamp(cache, repo.path(), {.version = kIndexFormatVersion + 1}); },
       false},
      {"an entry of another language catalog",
       [&] { restamp(cache, repo.path(), {.environment = index_environment() ^ 1}); }, false},
      {"another repository's entry in its place",
       [&] {
         // The first call makes the cache write the other repository's entry, which is then copied
         // over this one's. The copy is whole, with a current stamp and a matching checksum, so
         // those checks cannot tell that it belongs elsewhere.
         answers(other.path(), cached_in(cache));
         fs::copy_file(index_file_path(cache, git_folder(other.path())), entry, fs::copy_options::overwrite_existing);
       },
       false},
      {"an attribute file added to the work tree", [&] { repo.write(".gitattributes", "*.py -diff\n"); }, true},
      {"an attribute file in a subfolder", [&] { repo.write("src/app/deep/.gitattributes", "*.go -diff\n"); }, true},
      {"the repository's info/attributes", [&] { repo.write(".git/info/attributes", "*.rs -diff\n"); }, true},
      {"a diff driver made binary",
       [&] {
         // The attribute only names a driver called plain; it is the configuration that declares
         // this driver binary. An entry can thus go out of date through a configuration value as
         // well as through an attribute file.
         repo.write("lib/.gitattributes", "*.c diff=plain\n");
         repo.git("config diff.plain.binary true");
       },
       true},
      {"an attribute file only in the index",
       [&] {
         // The add must come before the remove, because git add takes the content from the work
         // tree. After both, the index holds the sole copy of the file. Unsetting the option also
         // means that the driver it names is no longer declared binary.
         repo.git("add lib/.gitattributes");
         repo.remove("lib/.gitattributes");
         repo.git("config --unset diff.plain.binary");
       },
       true},
  };
  // Baseline for the first step that must change the answers. It is computed without a cache
  // folder, like each reference below.
  Answers before = answers(repo.path(), {});
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const Answers reference = answers(repo.path(), {});
    // Only a step marked true is checked against the answers before it. Without this, a change
    // that had no effect would let a stale entry pass the comparisons below.
    if (step.changes_answers) {
      EXPECT_NE(reference, before);
    }
    before = reference;
    // The first call may build; the second is answered from what it left.
    EXPECT_EQ(answers(repo.path(), cached_in(cache)), reference);
    EXPECT_EQ(answers(repo.path(), cached_in(cache)), reference);
    // Later steps read this file and damage its bytes, so the test stops here if no entry was
    // left.
    ASSERT_TRUE(fs::exists(entry));
  }
}

// The checks on an entry's stamp and checksum, each shown by an entry whose
// figures are false: one that passes every check is taken as it is (the
// answers show its false figures), and each one that fails a check is
// ignored (the answers are the true ones).
TEST(HistoryCache, StampAndChecksumDecideWhetherAnEntryIsUsed) {
  ScratchRepo repo;
  build_awkward_history(repo);
  const std::string cache = repo.scratch() + "/cache";
  const Answers truth = answers(repo.path(), {});
  // Fills the cache as well as checking it: the entry written here is the one that gets decoded
  // and falsified below.
  ASSERT_EQ(answers(repo.path(), cached_in(cache)), truth);
  const std::string entry = index_file_path(cache, git_folder(repo.path()));
  auto kept = decode_index(read_file(entry));
  ASSERT_TRUE(kept);
  // One addition too many in each record that has line changes is a believable figure. Nothing but
  // a comparison with the true answers can show that it is false.
  HistoryIndex falsified = *kept;
  for (auto& record : falsified.records)
    if (record.has_changes) record.changes.additions += 1;
  constexpr std::size_t kChecksumAt = 32;  // the header's last field, 8 bytes

  const struct {
    const char* name;
    std::function<std::string()> bytes;
    bool used;
  } cases[] = {
      {"a whole entry of this format and catalog", [&] { return encode_index(falsified); }, true},
      {"a damaged entry",
       [&] {
         // Inverts bytes 32 to 39, so that no byte of the checksum keeps its value. The records
         // behind it stay intact, which leaves the checksum as the one reason to refuse the entry.
         std::string bytes = encode_index(falsified);
         for (std::size_t i = kChecksumAt; i < kChecksumAt + 8; ++i) bytes[i] = static_cast<char>(~bytes[i]);
         return bytes;
       },
       false},
      {"an entry of another format version",
       [&] { return encode_index(falsified, {.version = kIndexFormatVersion + 1}); }, false},
      {"an entry of another language catalog",
       [&] { return encode_index(falsified, {.environment = index_environment() ^ 1}); }, false},
  };
  // Each case overwrites the whole file first, so an entry rebuilt after the previous case was
  // refused has no influence on the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(entry, c.bytes());
    if (c.used) {
      EXPECT_NE(answers(repo.path(), cached_in(cache)), truth);
    } else {
      EXPECT_EQ(answers(repo.path(), cached_in(cache)), truth);
    }
  }
}

// Follows one entry through a series of calls and checks how much work each of them does. The
// expected counts depend on what the earlier calls stored, so the calls cannot be reordered.
TEST(HistoryCache, BuildsOnlyWhatIsMissing) {
  ScratchRepo repo;
  // The six commits go round f0.py, f1.py and f2.py with a growing number of lines. The fourth,
  // for example, takes f0.py from 1 line to 4, so each commit has something to diff.
  for (int i = 0; i < 6; ++i) {
    repo.write("f" + std::to_string(i % 3) + ".py", lines(i + 1));
    repo.commit("2024-01-0" + std::to_string(i + 1) + "T10:00:00+00:00");
  }
  const HistoryOptions options = cached_in(repo.scratch() + "/cache");
  const auto build = [&](unsigned parts) {
    // The figures start afresh for each call. When the entry answers the call by itself, all four
    // stay at zero, reused included, because nothing is built.
    IndexStats stats;
    const auto index = history_index_for(repo.path(), parts, options, &stats);
    EXPECT_TRUE(index && *index);
    return std::vector<std::size_t>{stats.reused, stats.read, stats.diffed, stats.counted};
  };
  using Counts = std::vector<std::size_t>;  // reused, read, diffed, counted
  // The contributor count reads commits and nothing more.
  EXPECT_EQ(build(0), (Counts{0, 6, 0, 0}));
  // The six commits are known from the call before, so none is read again; only their line changes
  // are missing.
  EXPECT_EQ(build(kChangesPart), (Counts{6, 0, 6, 0}));
  EXPECT_EQ(build(kChangesPart), (Counts{0, 0, 0, 0}));  // answered from the cache
  // The line changes are already stored, so this wider request adds just the six tree counts.
  EXPECT_EQ(build(kChangesPart | kLinesPart), (Counts{6, 0, 0, 6}));
  EXPECT_EQ(build(0), (Counts{0, 0, 0, 0}));

  repo.write("g.py", lines(3));
  repo.commit("2024-01-08T10:00:00+00:00");
  repo.write("g.py", lines(4));
  repo.commit("2024-01-09T10:00:00+00:00");
  // The chain now has eight commits: six come from the entry, and the two new ones are read,
  // diffed and counted.
  EXPECT_EQ(build(kChangesPart | kLinesPart), (Counts{6, 2, 2, 2}));

  // The amend gives the last commit a new id, so seven of the eight records can be reused. Its
  // tree is the same as before, yet the new record is still counted once.
  repo.git("commit -q --amend -m amended");
  EXPECT_EQ(build(kLinesPart), (Counts{7, 1, 0, 1}));
  // The previous call asked for tree counts alone and left the amended commit without line
  // changes. That one diff is missing now; the other seven survived the previous build.
  EXPECT_EQ(build(kChangesPart), (Counts{8, 0, 1, 0}));

  // Attributes change the line changes only.
  repo.write(".gitattributes", "*.py -diff\n");
  // The tree counts in the entry stay valid under the new attribute file, so this call does no
  // work.
  EXPECT_EQ(build(kLinesPart), (Counts{0, 0, 0, 0}));
  // The line changes of all eight commits are computed again, while the commits and their tree
  // counts are reused: nothing read, nothing counted.
  EXPECT_EQ(build(kChangesPart | kLinesPart), (Counts{8, 0, 8, 0}));
}

// What a call leaves undecoded is absent from the index it gets, never
// half-read; what it decodes is what a whole read gives.
TEST(HistoryCache, AnEntryDecodesOnlyTheSectionsAskedFor) {
  ScratchRepo repo;
  build_awkward_history(repo);
  const std::string cache = repo.scratch() + "/cache";
  answers(repo.path(), cached_in(cache));
  const std::string bytes = read_file(index_file_path(cache, git_folder(repo.path())));
  const auto whole = decode_index(bytes);
  ASSERT_TRUE(whole);
  // The whole entry must hold both parts and a filled tip. Otherwise the comparisons below would
  // find nothing on either side and pass without proving anything.
  ASSERT_TRUE(whole->covers(kChangesPart | kLinesPart));
  ASSERT_FALSE(whole->tip.trees.empty());
  ASSERT_FALSE(whole->tip.blobs.empty());
  // The sections are bits of a mask. With 0 the commit ids, trees, times and authors are still
  // decoded, and the loop below checks them for each value of the mask.
  for (const unsigned sections :
       {0u, unsigned{kChangesSection}, unsigned{kLinesSection}, unsigned{kTipSection}, unsigned{kEverySection}}) {
    SCOPED_TRACE(sections);
    const bool changes = sections & kChangesSection;
    const bool lines = sections & kLinesSection;
    const bool tip = sections & kTipSection;
    const auto part = decode_index(bytes, sections);
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->state == whole->state);
    EXPECT_EQ(part->authors, whole->authors);
    EXPECT_EQ(part->tip.trees.size(), tip ? whole->tip.trees.size() : 0);
    EXPECT_EQ(part->tip.blobs.size(), tip ? whole->tip.blobs.size() : 0);
    EXPECT_EQ(part->covers(kChangesPart), changes);
    EXPECT_EQ(part->covers(kLinesPart), lines);
    ASSERT_EQ(part->records.size(), whole->records.size());
    for (std::size_t i = 0; i < part->records.size(); ++i) {
      const CommitRecord& mine = part->records[i];
      const CommitRecord& theirs = whole->records[i];
      EXPECT_TRUE(git_oid_equal(&mine.id, &theirs.id));
      EXPECT_TRUE(git_oid_equal(&mine.tree, &theirs.tree));
      EXPECT_EQ(mine.readable, theirs.readable);
      EXPECT_EQ(mine.time, theirs.time);
      EXPECT_EQ(mine.author, theirs.author);
      // Two conditions meet here: a section that was not asked for hides the flag, and a commit
      // without line changes in the whole entry stays without them when the section is decoded.
      EXPECT_EQ(mine.has_changes, changes && theirs.has_changes);
      if (mine.has_changes) {
        EXPECT_EQ(mine.changes, theirs.changes);
      }
      EXPECT_EQ(mine.has_lines, lines && theirs.has_lines);
      // Whether a tree could be read is stored with the line counts, so the flag is false when
      // that section is left out, even for a readable tree.
      EXPECT_EQ(mine.tree_readable, lines && theirs.tree_readable);
      // Each record is looked up in the index it came from. Without the lines section the partial
      // index must give an empty range.
      const auto expected = lines ? whole->lines_of(theirs) : std::span<const LanguageLines>();
      EXPECT_TRUE(std::ranges::equal(part->lines_of(mine), expected));
    }
  }
}

// A call decodes only the part it needs; when the entry does not answer it
// (HEAD moved), its build starts from the whole entry, so the parts it does
// not compute are still there for the next call.
TEST(HistoryCache, ABuildOnAnEntryKeepsThePartsItDoesNotCompute) {
  ScratchRepo repo;
  // Writes f0.py on even days and f1.py on odd ones, with as many lines as the day's number, so
  // each commit changes a file. The date has a fixed leading zero, which limits the day to 1
  // through 9.
  const auto commit = [&repo](int day) {
    repo.write("f" + std::to_string(day % 2) + ".py", lines(day));
    repo.commit("2024-01-0" + std::to_string(day) + "T10:00:00+00:00");
  };
  for (int day = 1; day <= 4; ++day) commit(day);
  const HistoryOptions options = cached_in(repo.scratch() + "/cache");
  const auto build = [&](unsigned parts) {
    IndexStats stats;
    const auto index = history_index_for(repo.path(), parts, options, &stats);
    EXPECT_TRUE(index && *index && (*index)->covers(parts));
    return std::vector<std::size_t>{stats.reused, stats.read, stats.diffed, stats.counted};
  };
  using Counts = std::vector<std::size_t>;  // reused, read, diffed, counted
  EXPECT_EQ(build(kChangesPart | kLinesPart), (Counts{0, 4, 4, 4}));
  commit(5);
  // Four records are reused and the fifth commit is read and diffed. Its tree is not counted,
  // since the call did not ask for that.
  EXPECT_EQ(build(kChangesPart), (Counts{4, 1, 1, 0}));
  // Only the fifth commit lacks its count. Had the build before started from the decoded changes
  // section alone, the four older counts would have been lost and the last figure would be 5.
  EXPECT_EQ(build(kLinesPart), (Counts{5, 0, 0, 1}));
  EXPECT_EQ(build(kChangesPart | kLinesPart), (Counts{0, 0, 0, 0}));
  // The same check with the parts swapped: now the line counts are built first, and the older line
  // changes have to survive.
  commit(6);
  EXPECT_EQ(build(kLinesPart), (Counts{5, 1, 0, 1}));
  EXPECT_EQ(build(kChangesPart), (Counts{6, 0, 1, 0}));
  EXPECT_EQ(build(kChangesPart | kLinesPart), (Counts{0, 0, 0, 0}));
}

// Commits are read on several threads; the author list they leave is in the
// order of the chain all the same, so an entry does not depend on them.
TEST(HistoryCache, AuthorsAreListedInChainOrderWhateverTheThreads) {
  ScratchRepo repo;
  const testing::Identity people[] = {{"Cy", "cy@example.com"}, {"Bo", "bo@example.com"}, {"Al", "al@example.com"}};
  // The index (i * 2) % 3 runs 0, 2, 1 and repeats, so the commits are by Cy, Al, Bo in turn. That
  // differs from both the order of the table and the alphabet, so neither can pass for chain
  // order.
  for (int i = 0; i < 9; ++i) {
    repo.write("a.py", lines(i + 1));
    repo.commit("2024-01-0" + std::to_string(i + 1) + "T10:00:00+00:00", people[(i * 2) % 3]);
  }
  for (const unsigned parts : {0u, unsigned{kChangesPart}, unsigned{kLinesPart}}) {
    for (const unsigned threads : {1u, 3u}) {
      SCOPED_TRACE(std::to_string(parts) + " " + std::to_string(threads));
      // No cache folder is given, so each combination builds its own index. A minimum of one
      // commit per thread lets the nine commits be shared among three threads.
      const auto index = history_index_for(repo.path(), parts, {.threads = threads, .min_commits_per_thread = 1});
      ASSERT_TRUE(index && *index);
      std::vector<std::string> names;
      for (const RawAuthor& author : (*index)->authors) names.push_back(author.name.value_or(""));
      // Authors are listed as they first appear from the oldest commit on. Starting from the
      // newest, the list would be Bo, Al, Cy.
      EXPECT_EQ(names, (std::vector<std::string>{"Cy", "Al", "Bo"}));
      // A record holds its author's position in the list above, so the repeating 0, 1, 2 stands
      // for Cy, Al, Bo.
      std::vector<std::uint32_t> slots;
      for (const CommitRecord& record : (*index)->records) slots.push_back(record.author);
      EXPECT_EQ(slots, (std::vector<std::uint32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
    }
  }
}

// An entry built while an object was missing must not outlive the damage: once the object is back,
// the answers have to be the whole ones again although HEAD has not moved.
TEST(HistoryCache, MissingObjectsAreNotRememberedAsMissing) {
  const struct {
    const char* name;
    const char* object;
  } cases[] = {
      {"a changed blob", "HEAD~3:src/app/main.py"},
      {"an unchanged subtree", "HEAD:src/app/deep"},
      {"a root tree", "HEAD~2^{tree}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchRepo repo;
    build_awkward_history(repo);
    const std::string cache = repo.scratch() + "/cache";
    const std::string id = repo.git(std::string("rev-parse ") + c.object);
    // A loose object lies in a folder named after the first two hex digits of its id, in a file
    // named after the rest. The bytes must be read before lose_object takes the object away.
    const std::string object = repo.path() + "/.git/objects/" + id.substr(0, 2) + "/" + id.substr(2);
    const std::string kept = read_file(object);
    lose_object(repo, id);
    const Answers damaged = answers(repo.path(), {});
    EXPECT_EQ(answers(repo.path(), cached_in(cache)), damaged);
    // The second call meets whatever the first one stored about the damaged history.
    EXPECT_EQ(answers(repo.path(), cached_in(cache)), damaged);
    write_file(object, kept);  // the object turns up again
    const Answers whole = answers(repo.path(), {});
    // The loss has to show in the answers, or the last check would also pass for an entry that
    // still remembered the object as missing.
    EXPECT_NE(whole, damaged);
    EXPECT_EQ(answers(repo.path(), cached_in(cache)), whole);
  }
}

// The entry is found by the repository's path, and here both that path and HEAD stay the same
// while the objects behind them differ. Neither is enough to show that the entry still applies.
TEST(HistoryCache, AnotherRepositoryMovedToTheSamePath) {
  ScratchRepo repo;
  build_awkward_history(repo);
  const std::string cache = repo.scratch() + "/cache";
  answers(repo.path(), cached_in(cache));
  // A damaged copy with the same HEAD takes the repository's place.
  const std::string copy = repo.scratch() + "/copy";
  // Links are copied as links, so the work tree of the copy matches the original's.
  fs::copy(repo.path(), copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  // The id is looked up while the original is still in its place; the copy has the same objects,
  // so the id names the same blob there.
  const std::string blob = repo.git("rev-parse HEAD~3:src/app/main.py");
  fs::remove(copy + "/.git/objects/" + blob.substr(0, 2) + "/" + blob.substr(2));
  fs::rename(repo.path(), repo.scratch() + "/old");
  fs::rename(copy, repo.path());
  EXPECT_EQ(answers(repo.path(), cached_in(cache)), answers(repo.path(), {}));
}

// An entry whose records claim line changes no commit can have (negative, or
// past 2^32) was not written by us: it is refused and the answers computed
// again. Taken as they were, two of the largest overflowed the weekly sum.
TEST(HistoryCache, ImpossibleLineChangesAreRefused) {
  // 2^32, or 4294967296, is the largest count of additions that is still accepted.
  constexpr std::int64_t kMost = std::int64_t{1} << 32;
  ScratchRepo repo;
  repo.write("a.py", lines(2));
  repo.commit("2024-01-01T10:00:00+00:00");
  repo.write("a.py", lines(5));
  repo.commit("2024-01-02T10:00:00+00:00");
  const std::string cache = repo.scratch() + "/cache";
  const Answers computed = answers(repo.path(), {});
  ASSERT_EQ(answers(repo.path(), cached_in(cache)), computed);
  const std::string file = index_file_path(cache, git_folder(repo.path()));
  const std::string written = read_file(file);
  const auto claim = [&](std::int64_t additions) {
    // Starts from the bytes first written, not from the current file, so one claim does not build
    // on another. Encoding gives the entry a current stamp and a matching checksum, which leaves
    // the impossible figure as the reason to refuse it.
    auto index = decode_index(written);
    ASSERT_TRUE(index);
    for (CommitRecord& record : index->records) {
      ASSERT_TRUE(record.has_changes);
      record.changes.additions = additions;
    }
    write_file(file, encode_index(*index));
  };
  // One value below the range, one just above it, and the largest the type can hold.
  for (const std::int64_t claimed : {std::int64_t{-1}, kMost + 1, std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(claimed);
    claim(claimed);
    EXPECT_EQ(answers(repo.path(), cached_in(cache)), computed);
  }
  claim(kMost);  // the most a commit can claim is taken
  // Both commits fall in the week of Monday 2024-01-01, so the sum is 2 * 4294967296 = 8589934592.
  // The deletions were left as they were, at 0.
  EXPECT_EQ(answers(repo.path(), cached_in(cache)).weeks, Json::parse(R"({"2024-01-01":[8589934592,0]})"));
}

TEST(HistoryCache, EntriesAreTheUsersOnlyAndWrittenWhole) {
  ScratchRepo repo;
  repo.write("a.py", lines(2));
  repo.commit("2024-01-01T10:00:00+00:00");
  const std::string cache = repo.scratch() + "/cache";
  commit_activity(repo.path(), cached_in(cache));
  const fs::path entry = index_file_path(cache, git_folder(repo.path()));
  // Compares the full permission bits, so any access for the group or for others fails the check,
  // not just a missing right of the owner.
  EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(entry.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(entry.parent_path())) names.push_back(item.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{entry.filename()});  // no temporary file left
  // Author addresses stand in the entry as plain text, so the permissions checked above are what
  // keeps them from other users.
  EXPECT_NE(read_file(entry).find("ada@example.com"), std::string::npos);
}

TEST(HistoryCache, UnusableCacheFolderStillAnswers) {
  ScratchRepo repo;
  build_awkward_history(repo);
  const std::string file = repo.scratch() + "/a-file";
  write_file(file, "x");
  const Answers reference = answers(repo.path(), {});
  // The first path lies below a plain file and the second is that file, so neither can become a
  // folder. The calls must then compute their answers without storing anything.
  for (const std::string& folder : {file + "/cache", file, std::string("")}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(answers(repo.path(), cached_in(folder)), reference);
  }
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
  // Looks at one level only, without going into subfolders. The map sorts by name, so two results
  // compare equal whatever order the directory was listed in.
  std::map<std::string, std::string> files;
  for (const auto& item : fs::directory_iterator(folder)) files[item.path().filename()] = read_file(item.path());
  return files;
}

// Files that look like the cache's own: an entry's suffix, a temporary
// file's mark, an hour old, so that trimming would take them if it went by
// the look alone.
void plant_lookalikes(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* name : {"0123456789abcdef.idx", "notes.idx", "report.tmp.1", "0123456789abcdef.idx.tmp.x.1"}) {
    write_file((folder / name).string(), std::string(4096, 'v'));
    // The time is set after the write, which would otherwise make the file new again.
    fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
}

TEST(HistoryCache, AFolderThatIsALinkOrAnotherUsersIsNotUsed) {
  ScratchRepo repo;
  build_awkward_history(repo);
  const Answers reference = answers(repo.path(), {});
  enum class Setup { kHistoryIsALink, kCacheFolderIsALink, kHistoryOfAnotherUser };
  const struct {
    const char* name;
    Setup setup;
  } cases[] = {
      {"history folder is a link", Setup::kHistoryIsALink},
      {"cache folder is a link", Setup::kCacheFolderIsALink},
      {"history folder of another user", Setup::kHistoryOfAnotherUser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setup == Setup::kHistoryOfAnotherUser && geteuid() != 0) continue;  // only root can give it away
    // Each case gets a folder of its own, so links and files from one setup cannot meet the next.
    const fs::path base = fs::path(repo.scratch()) / ("case" + std::to_string(static_cast<int>(c.setup)));
    const fs::path victim = base / "victim";
    const fs::path cache = base / "cache";
    plant_lookalikes(victim);
    switch (c.setup) {
      case Setup::kHistoryIsALink:
        // The cache folder is real and the history folder inside it leads to the victim.
        fs::create_directories(cache);
        fs::create_directory_symlink(victim, cache / "history");
        break;
      case Setup::kCacheFolderIsALink:
        // Here the link is one level higher. The history folder reached through it is a real one,
        // so looking at that folder alone would not reveal the link.
        fs::create_directories(victim / "history");
        plant_lookalikes(victim / "history");
        fs::create_directory_symlink(victim, cache);
        break;
      case Setup::kHistoryOfAnotherUser:
        fs::create_directories(cache);
        // The planted folder itself becomes the history folder. Root can write to it whoever owns
        // it, so permissions would not stop the call; the owner has to be looked at.
        fs::rename(victim, cache / "history");
        ASSERT_EQ(chown((cache / "history").c_str(), 65534, 65534), 0);
        break;
    }
    // Picks the folder a careless call would write to or trim. In the last setup the victim has
    // been renamed, so its files are found under the cache.
    const fs::path watched = c.setup == Setup::kHistoryOfAnotherUser ? cache / "history"
                             : c.setup == Setup::kCacheFolderIsALink ? victim / "history"
                                                                     : victim;
    const auto before = contents_of(watched);
    HistoryOptions tight = cached_in(cache.string());
    tight.cache_limit = 1;  // would trim everything it took for its own
    // The second round would run into anything the first had left behind.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(answers(repo.path(), cached_in(cache.string())), reference);
      EXPECT_EQ(answers(repo.path(), tight), reference);
    }
    // Names and bytes are both compared, so this catches an entry written there as well as a file
    // removed or changed.
    EXPECT_EQ(contents_of(watched), before);
  }
}

TEST(HistoryCache, TrimmingRemovesOnlyItsOwnFiles) {
  ScratchRepo a, b;
  for (ScratchRepo* repo : {&a, &b}) {
    repo->write("a.py", lines(3));
    repo->commit("2024-01-01T10:00:00+00:00");
  }
  // Both repositories use this one cache folder, so storing B's entry can push out A's.
  const std::string cache = a.scratch() + "/cache";
  const fs::path history = fs::path(cache) / "history";
  plant_lookalikes(history);
  const auto planted = contents_of(history);
  loc_diff(a.path(), cached_in(cache));
  const fs::path entry_a = index_file_path(cache, git_folder(a.path()));
  ASSERT_TRUE(fs::exists(entry_a));
  // A stale temporary file of our own goes; the look-alikes stay.
  const fs::path stale = entry_a.string() + ".tmp.4242.7";
  write_file(stale.string(), "partial");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
  HistoryOptions tight = cached_in(cache);
  // Two entries of about this size exceed the limit: at 500 bytes each, 1000 against 501. A's has
  // to go when B's is stored.
  tight.cache_limit = fs::file_size(entry_a) + 1;  // room for one entry
  loc_diff(b.path(), tight);
  EXPECT_FALSE(fs::exists(entry_a));
  EXPECT_FALSE(fs::exists(stale));
  auto now = contents_of(history);
  // With B's new entry set aside, the folder must hold exactly the planted files with their bytes
  // unchanged.
  now.erase(fs::path(index_file_path(cache, git_folder(b.path()))).filename());
  EXPECT_EQ(now, planted);
}

TEST(HistoryCache, LeastRecentlyUsedEntriesGoFirst) {
  ScratchRepo a, b, c;
  for (ScratchRepo* repo : {&a, &b, &c}) {
    repo->write("a.py", lines(3));
    repo->commit("2024-01-01T10:00:00+00:00");
  }
  const std::string cache = a.scratch() + "/cache";
  for (ScratchRepo* repo : {&a, &b}) loc_diff(repo->path(), cached_in(cache));
  const auto entry = [&](ScratchRepo& repo) { return fs::path(index_file_path(cache, git_folder(repo.path()))); };
  const auto now = fs::file_time_type::clock::now();
  // By these times A is the older entry and would go first. The call on A below has to renew its
  // time for B to become the oldest.
  fs::last_write_time(entry(a), now - std::chrono::seconds(100));
  fs::last_write_time(entry(b), now - std::chrono::seconds(50));
  loc_diff(a.path(), cached_in(cache));  // answered from the cache: A is now the last used
  const std::uint64_t size = fs::file_size(entry(a));
  HistoryOptions tight = cached_in(cache);
  // With three entries of equal size the total is one byte over the limit, while two fit: at 500
  // bytes each, 1500 and 1000 against 1499. Exactly one entry has to go.
  tight.cache_limit = 3 * size - 1;  // room for two
  loc_diff(c.path(), tight);
  EXPECT_TRUE(fs::exists(entry(a)));
  EXPECT_FALSE(fs::exists(entry(b)));
  EXPECT_TRUE(fs::exists(entry(c)));
}

// Runs eight calls at once, four for the full answers and four for the activity alone, first
// without a cache folder and then with one that starts empty. In the second round several calls
// may build and store the same entry at the same time.
TEST(HistoryCache, ConcurrentCallsShareAndAgree) {
  ScratchRepo repo;
  build_awkward_history(repo);
  const Answers reference = answers(repo.path(), {});
  for (const bool use_disk : {false, true}) {
    SCOPED_TRACE(use_disk);
    const HistoryOptions options = use_disk ? cached_in(repo.scratch() + "/cache") : HistoryOptions{};
    std::vector<std::future<Answers>> calls;
    // The async policy gives each call its own thread instead of putting it off until get(). The
    // closures hold the options and the repository by reference, which is sound because the
    // futures are collected before this round ends.
    for (int i = 0; i < 4; ++i)
      calls.push_back(std::async(std::launch::async, [&] { return answers(repo.path(), options); }));
    std::vector<std::future<Json>> activities;
    for (int i = 0; i < 4; ++i)
      activities.push_back(std::async(std::launch::async, [&] { return commit_activity(repo.path(), options); }));
    for (auto& call : calls) EXPECT_EQ(call.get(), reference);
    for (auto& call : activities) EXPECT_EQ(call.get(), reference.activity);
  }
}

}  // namespace
}  // namespace tallyra
