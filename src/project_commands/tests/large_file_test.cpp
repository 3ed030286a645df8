// A file far larger than the memory the program may use is counted, not read
// whole: the scan runs in a child process whose address space is capped well
// below the file's size.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/json.h"
#include "base/testing/child_process.h"
#include "base/testing/sanitized_build.h"
#include "base/testing/temp_tree.h"

namespace tallyra {
namespace {

using testing::kSanitized;
using testing::TempTree;

constexpr unsigned long kGiB = 1024ul * 1024 * 1024;

TEST(LargeFile, CountedInMemoryFarBelowItsSize) {
  // Sanitizers reserve terabytes of address space for their own bookkeeping.
  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot apply under a sanitizer";
  TempTree tree;
  tree.write("config/.keep");
  setenv("XDG_CONFIG_HOME", tree.path("config").c_str(), 1);
  tree.write("big/huge.c", "// head\n\nint x;\n");
  // Four lines of text around four GiB of holes (NUL bytes when read): the
  // last line is four GiB long.
  const std::string file = tree.path("big/huge.c");
  ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(4 * kGiB)), 0);
  {
    const int fd = open(file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "/* tail */\n", 11), 11);
    close(fd);
  }

  const std::string out = tree.path("out.json");
  const int status =
      testing::run_child({TALLYRA_BINARY, "invoke", "scan_directory", Json{{"path", tree.path("big")}}.dump()},
                         {.stdout_path = out, .stderr_path = tree.path("err.txt"), .max_address_space = kGiB});
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "status " << status << ": " << testing::file_text(tree.path("err.txt"));
  auto records = parse_json(testing::file_text(out));
  ASSERT_TRUE(records) << records.error();
  ASSERT_EQ(records->size(), 1u) << records->dump();
  const Json& record = (*records)[0];
  EXPECT_EQ(record["language"], "C");
  EXPECT_EQ(record["lines"], 4);
  EXPECT_EQ(record["comments"], 1);
  EXPECT_EQ(record["blank"], 1);
}

}  // namespace
}  // namespace tallyra
