/*
 * Scripts a repository through file writes and git commands, changing the index on its own where
 * staging the work tree could not give the wanted entry. Each commit starts from the files and
 * index the previous one left, so the steps depend on their order. The remaining helpers run the
 * history queries as one comparable value and delete single objects.
 */
#include "history/tests/awkward_history.h"

#include <filesystem>

#include "history/commands.h"

namespace tallyra::testing {
namespace {

// The length keeps the NUL bytes, at which a plain C string would end. The literal is split after
// \x7f because the E of ELF is a hex digit and would join the escape.
const std::string kBinaryC = std::string(
    "\x7f"
    "ELF\0\0\n\x01\x02\n\0zz\0",
    14);

}  // namespace

// lines(2, "go") gives "go0\ngo1\n"; a count of zero gives an empty string.
std::string lines(int count, const std::string& stem) {
  std::string text;
  for (int i = 0; i < count; ++i) text += stem + std::to_string(i) + "\n";
  return text;
}

void build_awkward_history(ScratchRepo& repo) {
  repo.write("src/app/main.py", lines(5));
  repo.write("src/app/util.py", "");
  repo.write("src/app/deep/er/most.go", lines(7, "go"));
  repo.write("lib/core/a.c", lines(12, "c"));
  repo.write("lib/core/b.h", lines(3, "h"));
  repo.write("docs/readme.md", lines(20));
  repo.write("bin/blob.c", kBinaryC);
  repo.write("caf\xFF.py", lines(2));
  repo.write("tool.sh", lines(4, "sh"));
  repo.write("data.dat", lines(6));
  repo.write("data.dat.c", lines(6));
  repo.write(".gitattributes", "*.dat -diff\n");
  repo.write("crlf.rs", "a\r\nb\r\n");
  repo.write("noeol.js", "x\ny");
  repo.symlink("src/app/main.py", "link.py");
  repo.commit("2024-01-01T10:00:00+00:00");

  repo.git("mv lib/core lib/kernel");
  // Copied before main.py is rewritten below, so app2 keeps the five-line version.
  std::filesystem::copy(repo.path() + "/src/app", repo.path() + "/src/app2", std::filesystem::copy_options::recursive);
  repo.write("src/app/main.py", lines(8));
  repo.write("data.dat", lines(9));
  repo.git("add -A");
  // Index-only changes come after `add -A`, which would take the mode from the file on disk and
  // drop a submodule that has no folder there.
  repo.git("update-index --chmod=+x tool.sh");
  repo.git("update-index --add --cacheinfo 160000,1111111111111111111111111111111111111111,vendor/sub");
  repo.git("commit -q -m second");

  repo.remove("src/app2");
  repo.remove("noeol.js");
  repo.symlink("crlf.rs", "noeol.js");  // file becomes a link
  repo.remove("link.py");
  repo.write("link.py", lines(3, "was a link"));  // link becomes a file
  repo.remove("tool.sh");
  repo.write("tool.sh/inner.sh", lines(2));  // file becomes a folder
  repo.write("bin/blob.c", kBinaryC + "\nmore\n");
  repo.git("add -A");
  // The `add -A` above dropped the submodule, so it is entered again, at another commit.
  repo.git("update-index --add --cacheinfo 160000,2222222222222222222222222222222222222222,vendor/sub");
  repo.git("commit -q -m third");

  repo.git("checkout -q -b side");
  repo.write("side/s.py", lines(11));
  repo.write("src/app/util.py", "now\n");
  repo.git("add side/s.py src/app/util.py");  // `add -A` would drop the submodule
  repo.commit("2024-01-05T10:00:00+00:00", {"Side", "side@example.com"}, "side", false);
  repo.git("checkout -q main");
  repo.git("rm -q --cached vendor/sub");
  repo.remove("lib/kernel/b.h");
  repo.write("lib/kernel/b.h/x.h", lines(1));  // file becomes a folder of the same name
  repo.commit("2024-01-06T10:00:00+00:00");
  // The side branch left vendor/sub as it was at the fork, so main's removal of it stands.
  repo.git("merge -q --no-ff side -m merge");

  repo.remove("tool.sh");
  repo.write("tool.sh", lines(2));  // folder becomes a file again
  repo.write("vendor/sub", "not a submodule\n");
  repo.commit("2024-01-07T10:00:00+00:00");
  repo.commit("2024-01-08T10:00:00+00:00");  // an empty commit: no changes at all
}

Answers answers(const std::string& path, const HistoryOptions& options) {
  // Filled by position: the first four members are all Json, so swapping two calls would still
  // compile.
  return {loc_evolution(path, options), commit_activity(path, options), loc_diff(path, options),
          contributors_dashboard(path, options), contributor_count(path, options)};
}

void lose_object(ScratchRepo& repo, const std::string& id) {
  // Object "ab12..." lies at objects/ab/12.... Removing a missing file is no error, so an object
  // held in a pack would stay readable without notice.
  std::filesystem::remove(repo.path() + "/.git/objects/" + id.substr(0, 2) + "/" + id.substr(2));
}

}  // namespace tallyra::testing
