/*
 * Checks the rules that decide what the page may reach: targets to open, addresses to navigate to,
 * programs to start and paths to touch. The first three are judged from the request's text alone.
 * Paths are first resolved through links and `..`, then compared by whole components with what an
 * FsScope was given through allow_tree, allow_file or allow_default_trees. The path tests
 * therefore build real folders and links before they ask.
 */
#include "shell/scopes.h"

#include <gtest/gtest.h>

#include "base/testing/temp_home.h"

namespace tallyra {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

TEST(OpenScope, MailPhoneAndWebAddressesOnly) {
  const struct {
    const char* target;
    bool allowed;
  } cases[] = {
      {"mailto:ab", true},
      {"mailto:a.b@example.com", true},
      {"tel:0123", true},
      {"https://x.y", true},
      {"http://example.com/a?b", true},
      // The expression wants a word character after the scheme and at least
      // one more character after that.
      {"mailto:a", false},
      {"https://x", false},
      {"https:///etc/passwd", false},
      {"/etc/passwd", false},
      {"file:///etc/passwd", false},
      {"ftp://example.com", false},
      {"javascript:alert(1)", false},
      {" https://example.com", false},
      {"HTTPS://example.com", false},
      {"", false},
  };
  // The match starts at the first character and respects case, so a leading space or "HTTPS" is
  // enough for a refusal.
  for (const auto& c : cases) EXPECT_EQ(open_target_allowed(c.target), c.allowed) << c.target;
}

// The page decides how long a target is: a long one costs no more than a
// short one, and cannot exhaust the stack of the expression's matcher.
TEST(OpenScope, TargetsOfAnyLength) {
  // 4 << 20 is 4,194,304 characters.
  const std::string tail(4 << 20, 'x');
  EXPECT_TRUE(open_target_allowed("https://example.com/" + tail));
  EXPECT_TRUE(open_target_allowed("mailto:a" + tail));
  EXPECT_FALSE(open_target_allowed("ftp://example.com/" + tail));
  EXPECT_FALSE(open_target_allowed(tail));
  // A line break may stand neither in place of the word character after the scheme nor right after
  // it, however much text follows.
  EXPECT_FALSE(open_target_allowed("https://\n" + tail));
  EXPECT_FALSE(open_target_allowed("https://a\n" + tail));
}

TEST(NavigationScope, OnlyTheAppsOwnPages) {
  const struct {
    const char* uri;
    bool dev_server;
    bool allowed;
  } cases[] = {
      {"tallyra://app/index.html", false, true},
      {"tallyra://app/index.html#/settings", false, true},
      {"about:blank", false, true},
      {"blob:tallyra://app/4f1c", false, true},
      {"data:text/html,x", false, true},
      {"http://localhost:1420/", true, true},
      {"http://localhost:1420/", false, false},
      {"http://localhost:14200/", true, false},
      {"https://example.com/", false, false},
      {"file:///home/u/project", false, false},
      {"tallyra://other/index.html", false, false},
      {"blob:https://example.com/1", false, false},
  };
  // The port must match as a whole: 14200 merely begins with 1420. A blob address is judged by the
  // origin inside it, so the app's own passes and example.com's does not.
  for (const auto& c : cases) EXPECT_EQ(navigation_allowed(c.uri, c.dev_server), c.allowed) << c.uri;
}

TEST(ProgramScope, NamedProgramsWithoutArguments) {
  const struct {
    const char* name;
    // Null and an empty array both mean no arguments. An array holding one empty string already
    // counts as an argument and is refused.
    Json args;
    const char* executable;  // null: refused
  } cases[] = {
      {"chrome-win", nullptr, "C:/Program Files/Google/Chrome/Application/chrome.exe"},
      {"chromium", Json::array(), "/usr/bin/chromium"},
      {"wkhtmltopdf-linux", nullptr, "/usr/bin/wkhtmltopdf"},
      {"chrome-win", Json::array({"--headless"}), nullptr},
      {"chrome-win", "--headless", nullptr},
      {"chrome-win", Json::array({""}), nullptr},
      {"bash", nullptr, nullptr},
      {"Chromium", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto result = allowed_program(c.name, c.args);
    if (c.executable) {
      ASSERT_TRUE(result) << c.name << ": " << result.error();
      // The answer is the full path that goes with the exact name. Windows and Linux paths are
      // expected in the same run, so the lookup does not depend on the platform.
      EXPECT_EQ(*result, c.executable);
    } else {
      ASSERT_FALSE(result) << c.name << " " << c.args.dump();
      EXPECT_NE(result.error().find("process.spawn not allowed"), std::string::npos) << result.error();
    }
  }
}

// home/ is the scope; outside/ is not. home/out links to outside/, home/in
// links back into home, home/dangling names a file in outside/ that does not
// exist yet.
class FsScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "home/docs");
    fs::create_directories(dir.path() / "outside");
    fs::create_directory_symlink(dir.path() / "outside", dir.path() / "home/out");
    // A relative link target is read from the folder the link lies in, so this one leads to
    // home/docs.
    fs::create_directory_symlink("docs", dir.path() / "home/in");
    fs::create_symlink(dir.path() / "outside/new.txt", dir.path() / "home/dangling");
    fs::create_symlink("../outside", dir.path() / "home/relative_out");
    scope.allow_tree(dir / "home");
  }
  TempDir dir;
  FsScope scope;
};

TEST_F(FsScopeTest, CanonicalPathsDecide) {
  const struct {
    std::string path;
    bool allowed;
  } cases[] = {
      {dir / "home/a.txt", true},
      {dir / "home", true},
      {dir / "home/new/deeper/file.txt", true},
      {dir / "home/docs/../b.txt", true},
      {dir / "home/in/c.txt", true},
      {dir / "home/./d.txt", true},
      {"/etc/x", false},
      {dir / "home/../x", false},
      {dir / "home/docs/../../outside/x", false},
      {dir / "home/out/x", false},
      {dir / "home/relative_out/x", false},
      {dir / "home/dangling", false},
      {dir / "home/missing/../../outside/x", false},
      {dir / "homeless/x", false},
      {"relative/path", false},
      {"", false},
  };
  // Where a path ends up decides, not how it is spelled. In "home/docs/../../outside/x" the first
  // `..` returns to home and the second leaves it. Parts that do not exist yet are allowed below
  // home, since a write may create them, but a dangling link is refused because a write through it
  // would create the file in outside/.
  for (const auto& c : cases) {
    auto result = scope.check("fs.write_text", c.path);
    EXPECT_EQ(result.ok(), c.allowed) << c.path;
    if (!result.ok()) {
      // The operation's name passed to check() opens the message, so the caller must pass the name
      // the page used.
      EXPECT_TRUE(result.error().starts_with("fs.write_text not allowed: ")) << result.error();
    }
  }
}

TEST_F(FsScopeTest, PickedPathsExtendTheScope) {
  const std::string picked_file = dir / "outside/report.pdf";
  EXPECT_FALSE(scope.check("fs.write_bytes", picked_file));
  // The file does not exist yet: a path can be allowed before anything is written there.
  scope.allow_file(picked_file);
  EXPECT_TRUE(scope.check("fs.write_bytes", picked_file));
  EXPECT_FALSE(scope.check("fs.write_bytes", dir / "outside/other.pdf")) << "only the picked file";
  EXPECT_FALSE(scope.check("fs.write_bytes", dir / "outside/report.pdf/x"));

  fs::create_directories(dir.path() / "project/src");
  scope.allow_tree(dir / "project");
  EXPECT_TRUE(scope.check("fs.read_dir", dir / "project/src"));
  EXPECT_FALSE(scope.check("fs.read_dir", dir / "project/../outside"));
}

TEST_F(FsScopeTest, ResolvesLinksAndRejectsLoops) {
  // home/in leads to home/docs, whose parent is home, which leaves home/x.
  auto resolved = canonical_path(dir / "home/in/../x");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, dir.path() / "home/x") << "`..` applies to the link's target";

  // A link can be made before its target exists, so the two can point at each other. Resolving
  // them must end in an error instead of going round for ever.
  fs::create_symlink(dir.path() / "loop_b", dir.path() / "loop_a");
  fs::create_symlink(dir.path() / "loop_a", dir.path() / "loop_b");
  auto loop = canonical_path(dir / "loop_a/x");
  ASSERT_FALSE(loop);
  EXPECT_NE(loop.error().find("too many symbolic links"), std::string::npos);
}

// The environment of allow_default_trees, restored afterwards.
class DefaultTrees : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      // The values are copied into strings, because the pointer from getenv may not survive a
      // later setenv.
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    saved_cwd_ = fs::current_path();
    fs::create_directories(dir.path() / "home");
    setenv("HOME", (dir / "home").c_str(), 1);
  }
  void TearDown() override {
    // The working folder and the environment belong to the whole process, so later tests would
    // inherit whatever is not put back.
    fs::current_path(saved_cwd_);
    // Removed first, so that a variable that was not set before the test does not stay behind; the
    // loop then restores it if it was.
    unsetenv("XDG_DATA_HOME");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  bool allows(const FsScope& scope, const std::string& path) { return scope.check("fs.write_text", path).ok(); }

  TempDir dir;
  std::vector<std::pair<std::string, std::string>> saved_;
  fs::path saved_cwd_;
};

TEST_F(DefaultTrees, TheAppsDataFolderOutsideHomeJoinsTheScope) {
  // The variable must be set before allow_default_trees runs, which is when it takes effect.
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  FsScope scope;
  allow_default_trees(scope);
  EXPECT_TRUE(allows(scope, dir / "home/notes.md"));
  EXPECT_TRUE(allows(scope, dir / "data/com.tallyra.app/cache/x.json"));
  EXPECT_FALSE(allows(scope, dir / "data/other-app/x.json")) << "only the app's own folder";
  // This name begins with the app folder's name but is a different component.
  EXPECT_FALSE(allows(scope, dir / "data/com.tallyra.app.x"));
}

TEST_F(DefaultTrees, ARelativeDataHomeIsIgnored) {
  // Resolved against the working folder it would name a folder the user never
  // chose; the default below home applies instead.
  fs::create_directories(dir.path() / "cwd");
  fs::current_path(dir.path() / "cwd");
  setenv("XDG_DATA_HOME", "data", 1);
  FsScope scope;
  allow_default_trees(scope);
  EXPECT_FALSE(allows(scope, dir / "cwd/data/com.tallyra.app/x.json"));
  EXPECT_TRUE(allows(scope, dir / "home/.local/share/com.tallyra.app/x.json"));

  // Without a home folder the relative value still names nothing.
  unsetenv("HOME");
  // A fresh scope is needed, because the first one still holds the trees below home.
  FsScope homeless;
  allow_default_trees(homeless);
  EXPECT_FALSE(allows(homeless, dir / "cwd/data/com.tallyra.app/x.json"));
}

TEST(FsScope, WithinIsByWholeComponents) {
  EXPECT_TRUE(is_within("/home/u/a", "/home/u"));
  EXPECT_TRUE(is_within("/home/u", "/home/u"));
  // A plain prefix comparison would accept this one, since "/home/user2/a" begins with "/home/u".
  EXPECT_FALSE(is_within("/home/user2/a", "/home/u"));
  EXPECT_FALSE(is_within("/home", "/home/u"));
  EXPECT_TRUE(is_within("/anything", "/"));
}

}  // namespace
}  // namespace tallyra
