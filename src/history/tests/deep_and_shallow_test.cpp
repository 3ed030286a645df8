// Histories no ordinary repository has: trees tens of thousands of folders
// deep, a blob of more than a gigabyte, and shallow clones whose oldest
// commits have no parents at hand.
#include <git2/sys/mempack.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "history/commands.h"
#include "history/git/libgit2.h"
#include "history/git/repository.h"
#include "history/git/text.h"
#include "history/tests/awkward_history.h"
#include "history/tests/scratch_repo.h"

namespace tallyra {
namespace {

using testing::Answers;
using testing::answers;
using testing::lines;
using testing::lose_object;
using testing::ScratchRepo;
using testing::shell_quote;

// Runs `work` on a thread with a small stack: a walk that recursed once per
// folder would overflow it long before the bottom of a deep tree.
void on_small_stack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

git_oid write_blob(git_repository* repo, const std::string& content) {
  git_oid id;
  EXPECT_EQ(git_blob_create_from_buffer(&id, repo, content.data(), content.size()), 0);
  return id;
}

git_oid write_tree(git_repository* repo, const std::vector<std::tuple<std::string, git_oid, git_filemode_t>>& entries) {
  git_treebuilder* builder = nullptr;
  EXPECT_EQ(git_treebuilder_new(&builder, repo, nullptr), 0);
  for (const auto& [name, id, mode] : entries)
    EXPECT_EQ(git_treebuilder_insert(nullptr, builder, name.c_str(), &id, mode), 0);
  git_oid tree;
  EXPECT_EQ(git_treebuilder_write(&tree, builder), 0);
  git_treebuilder_free(builder);
  return tree;
}

// Runs `write` on a handle of the repository at `path` whose writes are held
// in memory, then stores the objects it answers as one pack with its index.
// Tens of thousands of small trees then cost two files instead of one loose
// file each, which took far longer to write and remove than the walks took.
void write_as_one_pack(const std::string& path, const std::function<std::vector<git_oid>(git_repository*)>& write) {
  auto opened = open_repository(path);
  ASSERT_TRUE(opened.ok());
  git_repository* repo = opened->get();
  git_odb* odb = nullptr;
  ASSERT_EQ(git_repository_odb(&odb, repo), 0);
  git_odb_backend* memory = nullptr;
  ASSERT_EQ(git_mempack_new(&memory), 0);
  ASSERT_EQ(git_odb_add_backend(odb, memory, 999), 0);  // above the disk backends: every write lands here
  // Each object is packed on its own: inserting a tree would recurse once
  // per folder.
  git_packbuilder* builder = nullptr;
  EXPECT_EQ(git_packbuilder_new(&builder, repo), 0);
  git_packbuilder_set_threads(builder, 1);
  for (const git_oid& id : write(repo)) EXPECT_EQ(git_packbuilder_insert(builder, &id, nullptr), 0);
  EXPECT_EQ(git_packbuilder_write(builder, nullptr, 0, nullptr, nullptr), 0);
  git_packbuilder_free(builder);
  git_odb_free(odb);
}

// "d/d/d/.../deep.c", `depth` folders down; adds every object it writes to
// `written`.
git_oid deep_folder(git_repository* repo, int depth, const std::string& deep_content, std::vector<git_oid>& written) {
  written.push_back(write_blob(repo, deep_content));
  written.push_back(write_tree(repo, {{"deep.c", written.back(), GIT_FILEMODE_BLOB}}));
  for (int i = 1; i < depth; ++i) written.push_back(write_tree(repo, {{"d", written.back(), GIT_FILEMODE_TREE}}));
  return written.back();
}

// A root holding top.py and the deep folder "d".
git_oid deep_tree(git_repository* repo, const git_oid& deep) {
  return write_tree(repo, {{"top.py", write_blob(repo, "a\nb\n"), GIT_FILEMODE_BLOB}, {"d", deep, GIT_FILEMODE_TREE}});
}

git_oid write_commit(git_repository* repo, const git_oid& tree, const git_oid* parent, std::int64_t time) {
  git_signature* author = nullptr;
  EXPECT_EQ(git_signature_new(&author, "Ada", "ada@example.com", time, 0), 0);
  TreePtr tree_object = lookup_tree(repo, tree);
  CommitPtr parent_object = parent ? lookup_commit(repo, *parent) : nullptr;
  const git_commit* parents[] = {parent_object.get()};
  git_oid id;
  EXPECT_EQ(git_commit_create(&id, repo, "refs/heads/main", author, author, nullptr, "deep", tree_object.get(),
                              parent ? 1 : 0, parents),
            0);
  git_signature_free(author);
  return id;
}

// The two deep folders, 20,000 folders down to deep.c of one line and of
// three lines, written once for the suite as one pack that each case copies
// into a repository of its own.
struct DeepFolders {
  static constexpr int kDepth = 20000;
  ScratchRepo store;
  git_oid one_line{}, three_lines{};
  std::vector<std::filesystem::path> pack;  // the pack and its index

  DeepFolders() {
    write_as_one_pack(store.path(), [&](git_repository* repo) {
      std::vector<git_oid> written;
      one_line = deep_folder(repo, kDepth, "x\n", written);
      three_lines = deep_folder(repo, kDepth, "x\ny\nz\n", written);
      return written;
    });
    for (const auto& file : std::filesystem::directory_iterator(store.path() + "/.git/objects/pack"))
      pack.push_back(file.path());
  }
};

// A repository of two commits, each with top.py beside the deep folder "d":
// deep.c grows from one line to three.
class DeepTrees : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { folders_ = new DeepFolders; }
  static void TearDownTestSuite() {
    delete folders_;
    folders_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(folders_->pack.size(), 2u);
    for (const auto& file : folders_->pack)
      std::filesystem::copy_file(file, repo_.path() + "/.git/objects/pack/" + file.filename().string());
    auto opened = open_repository(repo_.path());
    ASSERT_TRUE(opened.ok());
    handle_ = std::move(*opened);
    git_repository* raw = handle_.get();
    const git_oid first = write_commit(raw, deep_tree(raw, folders_->one_line), nullptr, 1704103200);
    second_ = write_commit(raw, deep_tree(raw, folders_->three_lines), &first, 1704189600);
  }

  static DeepFolders* folders_;
  ScratchRepo repo_;
  RepositoryPtr handle_;
  git_oid second_{};
};

DeepFolders* DeepTrees::folders_ = nullptr;

TEST_F(DeepTrees, EveryWayOfCountingReachesTheBottom) {
  const std::string cache = repo_.scratch() + "/cache";
  on_small_stack([&] {
    for (const HistoryOptions& options :
         {HistoryOptions{.threads = 1}, HistoryOptions{.naive_tree_count = true, .threads = 1},
          HistoryOptions{.threads = 1, .cache_folder = cache}, HistoryOptions{.threads = 1, .cache_folder = cache}}) {
      const Answers found = answers(repo_.path(), options);
      EXPECT_EQ(found.evolution, Json::parse(R"([{"C":1,"Python":2},{"C":3,"Python":2}])"));
      ASSERT_EQ(found.activity.size(), 2u);
      EXPECT_EQ(found.activity[0]["additions"], 3);
      EXPECT_EQ(found.activity[1]["additions"], 2);
      EXPECT_EQ(found.activity[1]["deletions"], 0);
      EXPECT_EQ(found.weeks, Json::parse(R"({"2024-01-01":[5,0]})"));
      EXPECT_EQ(found.count, 1u);
    }
  });
}

// A third commit adds a folder whose tree is then lost: the history is
// diffed commit by commit, through the deep folders again.
TEST_F(DeepTrees, ALostFolderSendsTheWalkCommitByCommit) {
  git_repository* raw = handle_.get();
  const git_oid lost = write_tree(raw, {{"y.py", write_blob(raw, "y\n"), GIT_FILEMODE_BLOB}});
  const git_oid third_tree = write_tree(raw, {{"top.py", write_blob(raw, "a\nb\n"), GIT_FILEMODE_BLOB},
                                              {"d", folders_->three_lines, GIT_FILEMODE_TREE},
                                              {"x", lost, GIT_FILEMODE_TREE}});
  write_commit(raw, third_tree, &second_, 1704276000);
  lose_object(repo_, oid_text(lost));
  on_small_stack([&] {
    const Answers found = answers(repo_.path(), {.threads = 1});
    EXPECT_EQ(found.evolution, Json::parse(R"([{"C":1,"Python":2},{"C":3,"Python":2},{"C":3,"Python":2}])"));
    ASSERT_EQ(found.activity.size(), 3u);
    EXPECT_EQ(found.activity[1]["additions"], 2);
    EXPECT_EQ(found.activity[2]["additions"], 0);  // its diff cannot read the lost folder
  });
}

// A blob of `size` bytes of "a\n" lines, streamed into the object database
// without ever being whole in memory.
git_oid write_large_blob(git_repository* repo, std::size_t size) {
  git_odb* odb = nullptr;
  EXPECT_EQ(git_repository_odb(&odb, repo), 0);
  git_odb_stream* stream = nullptr;
  EXPECT_EQ(git_odb_open_wstream(&stream, odb, size, GIT_OBJECT_BLOB), 0);
  std::string chunk;
  for (int i = 0; i < (1 << 19); ++i) chunk += "a\n";
  for (std::size_t left = size; left > 0;) {
    const std::size_t part = std::min(left, chunk.size());
    EXPECT_EQ(git_odb_stream_write(stream, chunk.data(), part), 0);
    left -= part;
  }
  git_oid id;
  EXPECT_EQ(git_odb_stream_finalize_write(&id, stream), 0);
  git_odb_stream_free(stream);
  git_odb_free(odb);
  return id;
}

// big.c, 1 GiB and one line of "a\n", is added beside small.py, then removed.
// Read whole, it would hold a gigabyte; a diff takes it for binary (above
// 512 MiB), and line counts leave it out (above 1 GiB), whichever way they go.
TEST(LargeBlobs, AreNeverReadAndCountNoLines) {
  ScratchRepo repo;
  {
    auto opened = open_repository(repo.path());
    ASSERT_TRUE(opened.ok());
    git_repository* raw = opened->get();
    const git_oid big = write_large_blob(raw, (std::size_t{1} << 30) + 2);
    const git_oid two = write_blob(raw, "a\nb\n"), three = write_blob(raw, "a\nb\nc\n");
    const git_oid first =
        write_commit(raw, write_tree(raw, {{"small.py", two, GIT_FILEMODE_BLOB}}), nullptr, 1704103200);
    const git_oid second =
        write_commit(raw, write_tree(raw, {{"big.c", big, GIT_FILEMODE_BLOB}, {"small.py", three, GIT_FILEMODE_BLOB}}),
                     &first, 1704189600);
    write_commit(raw, write_tree(raw, {{"small.py", three, GIT_FILEMODE_BLOB}}), &second, 1704276000);
  }
  const std::string cache = repo.scratch() + "/cache";
  for (const HistoryOptions& options :
       {HistoryOptions{}, HistoryOptions{.threads = 1}, HistoryOptions{.naive_tree_count = true},
        HistoryOptions{.cache_folder = cache}, HistoryOptions{.cache_folder = cache}}) {
    const Answers found = answers(repo.path(), options);
    EXPECT_EQ(found.evolution, Json::parse(R"([{"Python":2},{"Python":3},{"Python":3}])"));
    ASSERT_EQ(found.activity.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(found.activity[k]["additions"], (std::array{2, 1, 0}[k])) << k;
      EXPECT_EQ(found.activity[k]["deletions"], 0) << k;
    }
  }
}

// A history with a merge:  A - B - M - E - F  on main, M merging C - D.
struct MergedHistory {
  ScratchRepo repo;
  MergedHistory() {
    repo.write("a.py", lines(10));
    repo.commit("2024-01-01T10:00:00+00:00");
    repo.write("b.go", lines(4));
    repo.commit("2024-01-02T10:00:00+00:00");
    repo.git("checkout -q -b side");
    repo.write("c.rs", lines(6));
    repo.commit("2024-01-03T10:00:00+00:00", {"Side", "side@example.com"});
    repo.write("c.rs", lines(8));
    repo.commit("2024-01-04T10:00:00+00:00", {"Side", "side@example.com"});
    repo.git("checkout -q main");
    repo.git("merge -q --no-ff side -m merge");
    repo.write("a.py", lines(12));
    repo.commit("2024-01-10T10:00:00+00:00", {"Eve", "eve@example.com"});
    repo.write("e.c", lines(3));
    repo.commit("2024-01-11T10:00:00+00:00");
  }

  // A clone of the given depth beside the repository; returns its path.
  std::string shallow_clone(int depth, const std::string& name) {
    std::string path = repo.scratch() + "/" + name;
    repo.git("clone -q --no-local --depth " + std::to_string(depth) + " " + shell_quote("file://" + repo.path()) + " " +
             shell_quote(path));
    return path;
  }
};

// What git itself shows: the first-parent commits and their line changes.
struct GitView {
  std::vector<std::string> ids;  // oldest first
  std::vector<std::pair<long, long>> changes;
};

GitView git_view(ScratchRepo& repo, const std::string& path) {
  GitView view;
  const std::string log = repo.git("-C " + shell_quote(path) +
                                   " log --first-parent --reverse --diff-merges=first-parent --no-renames "
                                   "--numstat --format=@%H");
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("@")) {
      view.ids.push_back(line.substr(1));
      view.changes.push_back({0, 0});
    } else if (!line.empty()) {
      long added = 0, deleted = 0;
      std::istringstream(line) >> added >> deleted;
      view.changes.back().first += added;
      view.changes.back().second += deleted;
    }
  }
  return view;
}

void expect_as_git_shows(ScratchRepo& repo, const std::string& path, const HistoryOptions& options) {
  const GitView view = git_view(repo, path);
  ASSERT_FALSE(view.ids.empty());
  const Json activity = commit_activity(path, options);
  ASSERT_EQ(activity.size(), view.ids.size());
  for (std::size_t i = 0; i < view.ids.size(); ++i) {
    EXPECT_EQ(activity[i]["commit_oid"], view.ids[i]) << i;
    EXPECT_EQ(activity[i]["additions"], view.changes[i].first) << i;
    EXPECT_EQ(activity[i]["deletions"], view.changes[i].second) << i;
  }
  EXPECT_EQ(loc_evolution(path, options).size(), view.ids.size());
  EXPECT_EQ(contributors_dashboard(path, options)["total_commits"], view.ids.size());
}

TEST(ShallowClones, TheVisibleHistoryIsAnalysed) {
  MergedHistory history;
  const std::string cache = history.repo.scratch() + "/cache";
  const struct {
    int depth;
    std::size_t commits;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};  // depth 3 cuts at the merge, depth 4 just below it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    const std::string clone = history.shallow_clone(c.depth, "clone" + std::to_string(c.depth));
    EXPECT_EQ(git_view(history.repo, clone).ids.size(), c.commits);
    for (const HistoryOptions& options :
         {HistoryOptions{}, HistoryOptions{.naive_tree_count = true, .library_diff = true},
          HistoryOptions{.cache_folder = cache}, HistoryOptions{.cache_folder = cache}})
      expect_as_git_shows(history.repo, clone, options);
    EXPECT_EQ(contributor_count(clone, {}), c.commits == 1 ? 1u : 2u);
  }
  // Depth 1: the one commit adds every line of its tree.
  const Json one = commit_activity(history.repo.scratch() + "/clone1", {});
  EXPECT_EQ(one[0]["additions"], 12 + 4 + 8 + 3);
  EXPECT_EQ(one[0]["total_loc"], 12 + 4 + 8 + 3);
}

TEST(ShallowClones, CacheFollowsTheBoundaryWhenHeadStaysPut) {
  MergedHistory history;
  const std::string cache = history.repo.scratch() + "/cache";
  const std::string clone = history.shallow_clone(2, "clone");
  const HistoryOptions cached{.cache_folder = cache};
  expect_as_git_shows(history.repo, clone, cached);
  const Answers shallow = answers(clone, cached);
  for (const char* deepen : {"fetch -q --deepen=1", "fetch -q --unshallow"}) {
    SCOPED_TRACE(deepen);
    history.repo.git("-C " + shell_quote(clone) + " " + deepen);
    expect_as_git_shows(history.repo, clone, cached);
    EXPECT_EQ(answers(clone, cached), answers(clone, {}));
  }
  EXPECT_NE(answers(clone, cached), shallow);
}

}  // namespace
}  // namespace tallyra
