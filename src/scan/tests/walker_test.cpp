/*
 * Walks small temporary trees and checks which files come out, in what order and under which
 * paths. Most tests write a tree, run a walker over it to the end through one of two helpers, and
 * compare the relative paths as a set, or as a list where order or repeats matter. The subjects
 * are ignore files and their precedence, repositories and work trees, links, pruning by callback,
 * and roots given in unusual forms. A walker is pulled one file at a time, and a false result ends
 * the walk.
 */
#include "scan/walker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/testing/temp_tree.h"

namespace tallyra {
namespace {

using testing::TempTree;

std::vector<std::string> walk_relative(const std::string& root, WalkOptions options = {}) {
  Walker walker(root, std::move(options));
  std::vector<std::string> files;
  // One object is refilled by each call, so the relative path is stored as a string of its own
  // before the next one.
  WalkedFile file;
  while (walker.next(file)) files.emplace_back(file.relative);
  return files;
}

// For tests in which the order of the listing does not matter. A set also hides a file that is
// yielded twice, so tests about repeats use the list.
std::set<std::string> walk_set(const std::string& root, WalkOptions options = {}) {
  const auto files = walk_relative(root, std::move(options));
  return {files.begin(), files.end()};
}

TEST(Walker, HonoursIgnoreFiles) {
  // Each row is a tree, the folder to walk and the files that must come out; the rule files
  // themselves are expected too. In the nested case "*.gen" is overruled for keep.gen by the
  // nearer file in sub, while drop.gen stays ignored. A folder that is itself excluded is not
  // entered, so a "!" rule for a file inside it has no effect.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // relative path, contents
    std::string scan;                                        // folder to walk, relative
    std::set<std::string> expected;
  } cases[] = {
      {"gitignore outside a repository has no effect",
       {{".gitignore", "*.log\n"}, {"a.log", ""}, {"b.rs", ""}},
       "",
       {".gitignore", "a.log", "b.rs"}},
      {"gitignore inside a repository",
       {{".git/HEAD", ""}, {".gitignore", "*.log\n"}, {"a.log", ""}, {"b.rs", ""}},
       "",
       {".git/HEAD", ".gitignore", "b.rs"}},
      {"a .jj folder also makes a repository",
       {{".jj/x", ""}, {".gitignore", "*.log\n"}, {"a.log", ""}},
       "",
       {".jj/x", ".gitignore"}},
      {"ignore file outside a repository",
       {{".ignore", "*.log\n"}, {"a.log", ""}, {"b.rs", ""}},
       "",
       {".ignore", "b.rs"}},
      {"nested ignore files, nearest first",
       {{".git/HEAD", ""},
        {".gitignore", "*.gen\n"},
        {"sub/.gitignore", "!keep.gen\n"},
        {"sub/keep.gen", ""},
        {"sub/drop.gen", ""},
        {"top.gen", ""}},
       "",
       {".git/HEAD", ".gitignore", "sub/.gitignore", "sub/keep.gen"}},
      {"an excluded folder is pruned and cannot be re-included",
       {{".ignore", "build/\n!build/keep.rs\n"}, {"build/keep.rs", ""}, {"build/x.rs", ""}},
       "",
       {".ignore"}},
      {"ignore beats gitignore",
       {{".git/HEAD", ""}, {".gitignore", "*.rs\n"}, {".ignore", "!keep.rs\n"}, {"keep.rs", ""}, {"x.rs", ""}},
       "",
       {".git/HEAD", ".gitignore", ".ignore", "keep.rs"}},
      {"the repository's info/exclude",
       {{".git/info/exclude", "secret.txt\n"}, {"secret.txt", ""}, {"sub/secret.txt", ""}, {"ok.txt", ""}},
       "",
       {".git/info/exclude", "ok.txt"}},
      {"gitignore wins over info/exclude",
       {{".git/info/exclude", "*.txt\n"}, {".gitignore", "!ok.txt\n"}, {"ok.txt", ""}, {"no.txt", ""}},
       "",
       {".git/info/exclude", ".gitignore", "ok.txt"}},
      {"ignore files of the parent folders",
       {{".git/HEAD", ""},
        {".gitignore", "src/gen/\n*.tmp\n/top.rs\n"},
        {"src/gen/x.rs", ""},
        {"src/a.tmp", ""},
        {"src/b.rs", ""},
        {"src/top.rs", ""}},
       "src",
       {"b.rs", "top.rs"}},
      {"a nested repository ignores the outer gitignore",
       {{".git/HEAD", ""}, {".gitignore", "*.rs\n"}, {"inner/.git/HEAD", ""}, {"inner/a.rs", ""}, {"b.rs", ""}},
       "",
       {".git/HEAD", ".gitignore", "inner/.git/HEAD", "inner/a.rs"}},
      {"a linked work tree's exclude file lives in the common git folder",
       {{"main/.git/info/exclude", "*.tmp\n"},
        {"main/.git/worktrees/wt/commondir", "../..\n"},
        {"wt/.git", "gitdir: ../main/.git/worktrees/wt\n"},
        {"wt/a.tmp", ""},
        {"wt/b.rs", ""}},
       "wt",
       {".git", "b.rs"}},
      {"hidden files and folders are walked",
       {{".eslintrc.js", ""}, {".config/x.toml", ""}},
       "",
       {".eslintrc.js", ".config/x.toml"}},
  };
  for (const auto& c : cases) {
    // A new tree for each row, so no rule file from one row can reach another.
    TempTree tree;
    for (const auto& [path, contents] : c.files) tree.write("p/" + path, contents);
    // An empty scan folder gives a root that ends in a slash, so these rows also cover that form.
    EXPECT_EQ(walk_set(tree.path("p/" + c.scan)), c.expected) << c.name;
  }
}

TEST(Walker, WithoutIgnoreFilesEveryFileIsYielded) {
  TempTree tree;
  for (const auto& [path, contents] : std::vector<std::pair<std::string, std::string>>{
           {"p/.git/info/exclude", "secret.txt\n"},
           {"p/.gitignore", "*.log\nsrc/gen/\n"},
           {"p/src/.ignore", "build/\n"},
           {"p/src/a.log", ""},
           {"p/src/secret.txt", ""},
           {"p/src/gen/x.rs", ""},
           {"p/src/build/y.rs", ""},
           {"p/src/skip/z.rs", ""},
       }) {
    tree.write(path, contents);
  }
  // From the repository's subfolder, so the folders above would count too.
  EXPECT_EQ(walk_set(tree.path("p/src")), (std::set<std::string>{".ignore", "skip/z.rs"}));
  // With ignore files off, the rules in .gitignore, .ignore and info/exclude are all without
  // effect, and .ignore comes out like an ordinary file.
  EXPECT_EQ(walk_set(tree.path("p/src"), WalkOptions{.ignore_files = false, .prune_folder = nullptr}),
            (std::set<std::string>{".ignore", "a.log", "secret.txt", "gen/x.rs", "build/y.rs", "skip/z.rs"}));
  // Pruning on request still applies.
  EXPECT_EQ(walk_set(tree.path("p/src"),
                     WalkOptions{.ignore_files = false,
                                 .prune_folder = [](std::string_view relative) { return relative == "skip"; }}),
            (std::set<std::string>{".ignore", "a.log", "secret.txt", "gen/x.rs", "build/y.rs"}));
}

TEST(Walker, YieldsDepthFirstWithFolderContentsTogether) {
  TempTree tree;
  for (const char* path : {"a/1.rs", "a/b/2.rs", "a/b/3.rs", "a/c/4.rs", "d/5.rs", "6.rs", "a/7.rs"}) tree.write(path);
  const auto files = walk_relative(tree.path());
  // The total is checked first, so that a missing file is not mistaken for an unbroken run further
  // down.
  ASSERT_EQ(files.size(), 7u);
  // Every folder's files form one contiguous run of the sequence.
  for (const std::string folder : {"a/", "a/b/", "a/c/", "d/"}) {
    // Positions of the files below this folder. They are unbroken exactly when last minus first
    // plus one equals their number: the five files below "a/" must span five places, wherever the
    // run starts.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < files.size(); ++i)
      if (files[i].starts_with(folder)) at.push_back(i);
    // Taking the first and last element of an empty list would be undefined, so the test stops
    // here in that case.
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at.back() - at.front() + 1, at.size()) << folder;
  }
}

TEST(Walker, FollowsLinksOnlyWhenAsked) {
  TempTree tree;
  tree.write("real/a.rs");
  tree.write("outside/o.rs");
  tree.symlink("../outside/o.rs", "real/link.rs");
  tree.symlink("../outside", "real/linked_dir");
  tree.symlink("missing.rs", "real/broken.rs");
  tree.symlink("..", "real/loop");  // points back at an ancestor

  // By default neither the link to a file nor the links to folders give anything, and the broken
  // one causes no failure.
  EXPECT_EQ(walk_set(tree.path("real")), (std::set<std::string>{"a.rs"}));
  // "outside" is reached through "linked_dir" and through "loop": walked
  // once, by whichever the listing gives first; "loop/real" is the root again.
  const auto followed = walk_relative(tree.path("real"), {.follow_links = true, .prune_folder = {}});
  const std::set<std::string> once(followed.begin(), followed.end());
  // The three are a.rs, link.rs and one path to o.rs. The file link leads to that same o.rs, yet
  // it is yielded too: the once-only rule holds for folders, not for files.
  EXPECT_EQ(followed.size(), 3u) << ::testing::PrintToString(followed);
  EXPECT_TRUE(once.contains("a.rs") && once.contains("link.rs"));
  // Two truth values that differ mean exactly one of the paths was taken.
  EXPECT_NE(once.contains("linked_dir/o.rs"), once.contains("loop/outside/o.rs"));
}

// Folders d0 ... d15, each with a file and two links to the next: 2^15 paths
// lead to the last folder, which is still walked once.
TEST(Walker, LinksThatFanOutReachEachFolderOnce) {
  TempTree tree;
  constexpr int kFolders = 16;
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = "d" + std::to_string(i);
    tree.write(folder + "/f" + std::to_string(i) + ".rs");
    // The last folder gets no links, which ends the chain.
    if (i + 1 < kFolders) {
      tree.symlink("../d" + std::to_string(i + 1), folder + "/left");
      tree.symlink("../d" + std::to_string(i + 1), folder + "/right");
    }
  }
  const auto files = walk_relative(tree.path("d0"), {.follow_links = true, .prune_folder = {}});
  std::set<std::string> names;
  // Only the file name is kept, since the way there through left or right is not fixed. For the
  // root's own file there is no slash, and adding one to npos gives 0, so the whole name stays.
  for (const auto& file : files) names.insert(file.substr(file.rfind('/') + 1));
  EXPECT_EQ(files.size(), static_cast<std::size_t>(kFolders));
  // Sixteen files with sixteen different names: no folder was missed and none was walked twice.
  // Either check alone would not show both.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kFolders));
  // Without following links only the root's own file is there.
  EXPECT_EQ(walk_relative(tree.path("d0")), (std::vector<std::string>{"f0.rs"}));
}

TEST(Walker, RootsThatAreFilesOrLinks) {
  TempTree tree;
  tree.write("dir/a.rs");
  tree.write("f.rs");
  tree.symlink("f.rs", "link.rs");
  tree.symlink("dir", "dir_link");

  Walker file_walker(tree.path("f.rs"), {});
  WalkedFile file;
  // A root that is a file is yielded as the single entry. Its relative path is empty because
  // nothing lies below the root, while the full path is the root as given.
  ASSERT_TRUE(file_walker.next(file));
  EXPECT_EQ(file.path, tree.path("f.rs"));
  EXPECT_EQ(file.relative, "");
  EXPECT_FALSE(file_walker.next(file));

  // The root is resolved even though links are not followed by default; that setting concerns the
  // entries found during the walk.
  EXPECT_EQ(walk_relative(tree.path("link.rs")), (std::vector<std::string>{""}));
  EXPECT_EQ(walk_relative(tree.path("dir_link")), (std::vector<std::string>{"a.rs"}));
  EXPECT_TRUE(walk_relative(tree.path("missing")).empty());
  EXPECT_TRUE(walk_relative("").empty());
}

TEST(Walker, BuildsPathsFromTheRootAsGiven) {
  TempTree tree;
  tree.write("p/sub/a.rs");
  // The working folder belongs to the whole process, so it is remembered here and put back before
  // the result is checked, when the temporary tree still exists.
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(tree.path());
  std::vector<std::string> paths;
  // The root is kept as written at the front of each path. "p/" gets no second slash, and "./" and
  // ".." are not simplified.
  for (const char* root : {"p", "p/", "./p", "p/sub/../sub"}) {
    Walker walker(root, {});
    WalkedFile file;
    while (walker.next(file)) paths.emplace_back(file.path);
  }
  std::filesystem::current_path(cwd);
  EXPECT_EQ(paths, (std::vector<std::string>{"p/sub/a.rs", "p/sub/a.rs", "./p/sub/a.rs", "p/sub/../sub/a.rs"}));
}

TEST(Walker, PrunesFoldersOnRequestAndSkipsUnreadableOnes) {
  TempTree tree;
  for (const char* folder : {"one", "two", "three", "skip"}) tree.write(std::string(folder) + "/x.rs");
  // The first folder the walk comes to vanishes after it was listed and before
  // it is opened, so it cannot be read whoever runs the test (permissions do
  // not stop root), and the folders after it must still be walked.
  std::string vanished;
  // Collects each folder the callback is asked about, including the pruned one and the one that
  // vanishes.
  std::vector<std::string> asked;
  const auto files = walk_set(tree.path(), {.prune_folder = [&](std::string_view relative) {
                                asked.emplace_back(relative);
                                // Only the first folder is removed, and "skip" is passed over: it
                                // is pruned anyway, so its loss would not test the opening of a
                                // missing folder.
                                if (vanished.empty() && relative != "skip") {
                                  vanished = relative;
                                  std::filesystem::remove_all(tree.root() / vanished);
                                }
                                return relative == "skip";
                              }});
  // Built after the walk, because which folder vanished depends on the order of the listing.
  std::set<std::string> expected;
  for (const char* folder : {"one", "two", "three"}) {
    if (folder != vanished) expected.insert(std::string(folder) + "/x.rs");
  }
  EXPECT_EQ(files, expected) << "vanished: " << vanished;
  std::sort(asked.begin(), asked.end());
  // Each of the four folders was asked about once. The list is sorted first, as its order comes
  // from the listing.
  EXPECT_EQ(asked, (std::vector<std::string>{"one", "skip", "three", "two"}));
}

TEST(Walker, IgnoreFilesThatAreNotRegularFilesAreSkipped) {
  TempTree tree;
  tree.write(".git/HEAD");
  tree.write("a.rs");
  // The .git folder written above makes this a repository, so the walker has a reason to look at
  // .gitignore.
  ASSERT_EQ(mkfifo(tree.path(".gitignore").c_str(), 0600), 0);
  // A folder with the name of an ignore file. It holds no rules and no files, so it adds nothing
  // to the result.
  tree.mkdir(".ignore");
  // Reading the FIFO would block for ever; it is neither read nor yielded.
  EXPECT_EQ(walk_set(tree.path()), (std::set<std::string>{".git/HEAD", "a.rs"}));
}

TEST(Walker, IgnoreFilesOverTheirBoundCountAsEmpty) {
  TempTree tree;
  tree.write("a.rs");
  tree.write("b.rs");
  tree.write(".ignore", "a.rs\n");
  // 9 << 20 is 9,437,184 bytes against a bound of 8,388,608. The rule for a.rs still stands at the
  // start of the file, so a reader that used just the first part would ignore a.rs.
  std::filesystem::resize_file(tree.root() / ".ignore", 9 << 20);  // sparse, past the 8 MiB bound
  tree.write("sub/.ignore", "b.rs\n");
  tree.write("sub/b.rs");
  // The oversized file loses its rules but is still yielded, and the small one in sub keeps
  // working: only sub/b.rs is missing.
  EXPECT_EQ(walk_set(tree.path()), (std::set<std::string>{".ignore", "a.rs", "b.rs", "sub/.ignore"}));
}

}  // namespace
}  // namespace tallyra
