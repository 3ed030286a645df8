#pragma once
// Small git repositories built at run time with the git command line, with
// fixed identities and dates, in a temporary folder that is removed after.
#include <string>
#include <vector>

namespace tallyra::testing {

struct Identity {
  std::string name = "Ada";
  std::string email = "ada@example.com";
};

class ScratchRepo {
 public:
  // `git init` of a work tree on branch main.
  ScratchRepo();
  ~ScratchRepo();
  ScratchRepo(const ScratchRepo&) = delete;
  ScratchRepo& operator=(const ScratchRepo&) = delete;

  // The work tree (the folder that holds .git).
  const std::string& path() const { return path_; }
  // A folder beside the repository, removed with it.
  const std::string& scratch() const { return root_; }

  void write(const std::string& relative, const std::string& content);
  void remove(const std::string& relative);
  void symlink(const std::string& target, const std::string& relative);

  // Stages everything (unless `stage_all` is false) and commits with both
  // dates set to `date` (any form git accepts, e.g.
  // "2024-01-03T12:00:00+00:00"); returns the commit id.
  std::string commit(const std::string& date, const Identity& author = {}, const std::string& message = "change",
                     bool stage_all = true);

  // Runs git in the work tree with the fixed environment; returns stdout
  // without its final newline. Fails the test when git fails.
  std::string git(const std::string& arguments);

 private:
  std::string root_;
  std::string path_;
};

// Single-quotes a word for the shell.
std::string shell_quote(const std::string& word);

}  // namespace tallyra::testing
