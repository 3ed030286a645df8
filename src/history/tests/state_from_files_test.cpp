// The repository state read from files, against libgit2's reading of the
// same repository: wherever the files give a state it is libgit2's, and the
// layouts they do not cover give none.
#include "history/git/state_from_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "history/git/repository.h"
#include "history/git/repository_state.h"
#include "history/tests/cache_entry_files.h"
#include "history/tests/scratch_repo.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScratchRepo;
using testing::shell_quote;
using testing::write_file;

// Gives the reading to compare with. An open that fails and a state that cannot be read both come
// back as nullopt, so the caller checks for a value before it compares.
std::optional<RepositoryState> state_libgit2_reads(const std::string& path) {
  auto repo = open_repository(path);
  if (!repo) return std::nullopt;
  auto state = read_repository_state(repo->get());
  if (!state) return std::nullopt;
  return std::move(*state);
}

// The cases share one repository and run in table order. Each arrange function starts from what
// the one before it left, so a case that is moved, removed or inserted changes what the later ones
// test. Many begin by undoing the previous case's change, so that a single feature decides the
// result.
TEST(StateFromFiles, IsLibgit2sStateOrNone) {
  ScratchRepo repo;
  repo.write("a.py", "x = 1\n");
  const std::string first = repo.commit("2024-01-01T10:00:00+00:00");
  repo.write("b.py", "y = 2\n");
  repo.commit("2024-01-02T10:00:00+00:00");
  std::string top = repo.path();  // not const: the cases hand out copies
  std::string scratch = repo.scratch();
  std::string bare = scratch + "/bare.git";
  // The clone is made while main has two commits. Later commits go to the work tree alone, so this
  // copy stays as it is here.
  repo.git("clone -q --bare . " + shell_quote(bare));

  // What each case reads from: the work tree unless it says otherwise.
  const struct {
    const char* name;
    std::function<std::string()> arrange;
    bool read;  // the files give a state (which must then be libgit2's)
  } cases[] = {
      {"a work tree, HEAD on a loose branch", [&] { return top; }, true},
      {"the same, named with a trailing slash", [&] { return top + "/"; }, true},
      {"its .git folder", [&] { return top + "/.git"; }, true},
      {"through a link to the work tree",
       [&] {
         fs::create_directory_symlink(top, scratch + "/link");
         return scratch + "/link";
       },
       true},
      {"a bare repository, its branch in packed-refs", [&] { return bare; }, true},
      {"every branch packed",
       [&] {
         // Packing also removes the loose branch files, so main can now be found in packed-refs
         // and nowhere else.
         repo.git("pack-refs --all");
         return top;
       },
       true},
      {"a loose branch beside a stale packed line",
       [&] {
         repo.write("c.py", "z = 3\n");
         // The commit writes main as a loose file again, while packed-refs still has the line for
         // the second commit. A reader that preferred the packed line would give a state one
         // commit behind.
         repo.commit("2024-01-03T10:00:00+00:00");
         return top;
       },
       true},
      {"HEAD detached at a commit",
       [&] {
         repo.git("checkout -q --detach " + first);
         return top;
       },
       true},
      {"a shallow file",
       [&] {
         repo.git("checkout -q main");
         // The named commit is the root, which has no parents to cut off, so the history stays
         // whole although the file exists.
         write_file(top + "/.git/shallow", first + "\n");
         return top;
       },
       true},
      {"format version 1 without extensions",
       [&] {
         fs::remove(top + "/.git/shallow");
         repo.git("config core.repositoryformatversion 1");
         return top;
       },
       true},
      {"an extension in the configuration",
       [&] {
         // The format version is still 1 from the case before.
         repo.git("config extensions.noop true");
         return top;
       },
       false},
      {"an include in the configuration",
       [&] {
         // The extension goes first, so that the include alone is what makes the files give no
         // state.
         repo.git("config --unset extensions.noop");
         repo.git("config core.repositoryformatversion 0");
         repo.git("config include.path other.config");
         return top;
       },
       false},
      {"a branch named by a branch",
       [&] {
         repo.git("config --unset include.path");
         repo.git("symbolic-ref refs/heads/alias refs/heads/main");
         // HEAD now leads to alias and alias to main: two symbolic steps, where the cases that are
         // read take one at most.
         repo.git("symbolic-ref HEAD refs/heads/alias");
         return top;
       },
       false},
      {"a branch without commits",
       [&] {
         repo.git("symbolic-ref HEAD refs/heads/nothing-yet");
         return top;
       },
       false},
      {"a damaged branch file",
       [&] {
         repo.git("symbolic-ref HEAD refs/heads/main");
         // Written straight into the folder, so that the branch file exists but holds no object
         // name.
         write_file(top + "/.git/refs/heads/broken", "not an object name\n");
         repo.git("symbolic-ref HEAD refs/heads/broken");
         return top;
       },
       false},
      {"a linked work tree (its .git is a file)",
       [&] {
         // HEAD must lead to a commit again before the work tree is added, because the new branch
         // side starts from it.
         repo.git("symbolic-ref HEAD refs/heads/main");
         fs::remove(top + "/.git/refs/heads/broken");
         repo.git("worktree add -q " + shell_quote(scratch + "/linked") + " -b side");
         return scratch + "/linked";
       },
       false},
      {"a subfolder of a work tree",
       [&] {
         fs::create_directory(top + "/sub");
         return top + "/sub";
       },
       false},
      {"a folder that is no repository", [&] { return scratch; }, false},
      {"a missing folder", [&] { return scratch + "/missing"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.arrange();
    const auto from_files = repository_state_from_files(path);
    // An assertion rather than an expectation: it ends the whole test, as later cases build on
    // this one.
    ASSERT_EQ(from_files.has_value(), c.read);
    if (!from_files) continue;
    const auto from_libgit2 = state_libgit2_reads(path);
    ASSERT_TRUE(from_libgit2);
    // The key is compared by itself first, so a failure there shows whether the key or another
    // part of the state differs.
    EXPECT_EQ(from_files->key, from_libgit2->key);
    EXPECT_TRUE(*from_files == *from_libgit2);
  }
}

}  // namespace
}  // namespace tallyra
