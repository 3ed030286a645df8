/*
 * Builds throwaway git repositories by running the git command line through the shell. The
 * constructor makes a temporary root holding a home folder and the work tree; write, symlink and
 * remove change files there, and commit records them. Each git command runs with HOME inside the
 * root and the system configuration off, so the machine's own settings do not alter results. A git
 * command that fails is reported as a test failure.
 */
#include "history/tests/scratch_repo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tallyra::testing {

namespace fs = std::filesystem;

// Within single quotes only the quote itself is special, so each one closes the word, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

ScratchRepo::ScratchRepo() {
  std::string pattern = (fs::temp_directory_path() / "tallyra-git-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so `pattern` holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
  root_ = pattern;
  path_ = root_ + "/repo";
  fs::create_directories(root_ + "/home");
  fs::create_directories(path_);
  git("-c init.defaultBranch=main init -q");
}

ScratchRepo::~ScratchRepo() {
  // With an error code remove_all reports trouble instead of throwing, which would end the program
  // from a destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void ScratchRepo::write(const std::string& relative, const std::string& content) {
  const fs::path file = fs::path(path_) / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

void ScratchRepo::remove(const std::string& relative) { fs::remove_all(fs::path(path_) / relative); }

void ScratchRepo::symlink(const std::string& target, const std::string& relative) {
  const fs::path link = fs::path(path_) / relative;
  fs::create_directories(link.parent_path());
  fs::create_symlink(target, link);
}

std::string ScratchRepo::commit(const std::string& date, const Identity& author, const std::string& message,
                                bool stage_all) {
  if (stage_all) git("add -A");
  // Author and dates vary by commit, while git() fixes them, so the command is put together here.
  const std::string env = "GIT_AUTHOR_NAME=" + shell_quote(author.name) +
                          " GIT_AUTHOR_EMAIL=" + shell_quote(author.email) + " GIT_AUTHOR_DATE=" + shell_quote(date) +
                          " GIT_COMMITTER_DATE=" + shell_quote(date) + " ";
  const std::string command = "cd " + shell_quote(path_) + " && " + env + "HOME=" + shell_quote(root_ + "/home") +
                              " GIT_CONFIG_NOSYSTEM=1 GIT_COMMITTER_NAME=Committer "
                              "GIT_COMMITTER_EMAIL=committer@example.com git commit -q --allow-empty -m " +
                              shell_quote(message);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return git("rev-parse HEAD");
}

std::string ScratchRepo::git(const std::string& arguments) {
  const std::string command = "cd " + shell_quote(path_) + " && HOME=" + shell_quote(root_ + "/home") +
                              " GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=Ada GIT_AUTHOR_EMAIL=ada@example.com "
                              "GIT_COMMITTER_NAME=Committer GIT_COMMITTER_EMAIL=committer@example.com "
                              "GIT_AUTHOR_DATE='2024-01-01T12:00:00+00:00' "
                              "GIT_COMMITTER_DATE='2024-01-01T12:00:00+00:00' git " +
                              arguments;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  // Removes one final newline, so an id can go straight into a path or another command.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace tallyra::testing
