/*
 * Feeds small JSON scan records through the report builders and checks row order, sums and the
 * exact text of the table, Markdown and CSV writers. `record` makes the entry of one file and
 * `sample` gathers six of them over three languages. The report tests take most of their expected
 * numbers from `sample`, so a change there means working them out again, while the format tests
 * build their own records.
 */
#include "dispatch/scan_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/scan_formats.h"

namespace tallyra {
namespace {

// The code count is not part of a record: the report works it out as lines less comments less
// blank, so p/a.py has 10 - 2 - 3 = 5.
Json record(const std::string& language, std::uint64_t lines, std::uint64_t comments, std::uint64_t blank,
            const std::string& path) {
  return Json{{"language", language}, {"lines", lines}, {"comments", comments}, {"blank", blank}, {"path", path}};
}

// Python: 2 files, 30 lines (4 comment, 6 blank, 20 code); C: 1 file, 50 lines
// (10 comment, 10 blank, 30 code); Rust: 3 files, 12 lines, all code.
Json sample() {
  return Json::array({
      record("Python", 10, 2, 3, "p/a.py"),
      record("C", 50, 10, 10, "c/main.c"),
      record("Rust", 4, 0, 0, "r/x.rs"),
      record("Python", 20, 2, 3, "p/b.py"),
      record("Rust", 4, 0, 0, "r/y.rs"),
      record("Rust", 4, 0, 0, "r/z.rs"),
  });
}

std::vector<std::string> names(const ScanReport& report) {
  std::vector<std::string> result;
  for (const auto& row : report.rows) result.push_back(row.name);
  return result;
}

TEST(ScanReport, RowOrderPerSort) {
  // Counts sort from high to low, names from low to high. By code C has 30, Python 20 and Rust 12;
  // by file p/b.py has 15 and p/a.py 5. With `files` by file each row counts one, so the names
  // alone decide.
  const struct {
    const char* sort;
    bool by_file;
    std::vector<std::string> names;
  } cases[] = {
      {"code", false, {"C", "Python", "Rust"}},
      {"files", false, {"Rust", "Python", "C"}},
      {"lines", false, {"C", "Python", "Rust"}},
      {"name", false, {"C", "Python", "Rust"}},
      // Ties (the three Rust files) fall back to the name.
      {"code", true, {"c/main.c", "p/b.py", "p/a.py", "r/x.rs", "r/y.rs", "r/z.rs"}},
      {"files", true, {"c/main.c", "p/a.py", "p/b.py", "r/x.rs", "r/y.rs", "r/z.rs"}},
      {"lines", true, {"c/main.c", "p/b.py", "p/a.py", "r/x.rs", "r/y.rs", "r/z.rs"}},
      {"name", true, {"c/main.c", "p/a.py", "p/b.py", "r/x.rs", "r/y.rs", "r/z.rs"}},
  };
  for (const auto& c : cases) {
    const auto sort = report_sort_named(c.sort);
    ASSERT_TRUE(sort) << c.sort;
    const ScanReport report = c.by_file ? file_report(sample(), *sort) : language_report(sample(), *sort);
    EXPECT_EQ(names(report), c.names) << c.sort << (c.by_file ? " by file" : "");
  }
  EXPECT_FALSE(report_sort_named("size"));
}

TEST(ScanReport, SumsPerLanguageAndInTotal) {
  const ScanReport report = language_report(sample(), ReportSort::name);
  // An assertion, since the next line indexes the rows; sorted by name, Python stands at 1.
  ASSERT_EQ(report.rows.size(), 3u);
  const ReportRow& python = report.rows[1];
  EXPECT_EQ(python.files, 2u);
  EXPECT_EQ(python.total, 30u);
  EXPECT_EQ(python.comment, 4u);
  EXPECT_EQ(python.blank, 6u);
  EXPECT_EQ(python.code, 20u);
  // Grouping must not alter the total: both reports cover the same six files, with 30 + 50 + 12 =
  // 92 lines and 20 + 30 + 12 = 62 of code.
  for (const ScanReport& whole : {report, file_report(sample(), ReportSort::code)}) {
    EXPECT_EQ(whole.total.name, "Total");
    EXPECT_EQ(whole.total.files, 6u);
    EXPECT_EQ(whole.total.total, 92u);
    EXPECT_EQ(whole.total.comment, 14u);
    EXPECT_EQ(whole.total.blank, 16u);
    EXPECT_EQ(whole.total.code, 62u);
  }
  // Counts that do not add up give no code instead of a wrapped-around number.
  const ScanReport odd = language_report(Json::array({record("C", 3, 2, 2, "x.c")}), ReportSort::code);
  // Two comment and two blank lines make 4, more than the 3 lines there are.
  EXPECT_EQ(odd.rows[0].code, 0u);

  const ScanReport empty = language_report(Json::array(), ReportSort::code);
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_EQ(empty.total.files, 0u);
}

TEST(ScanFormats, TableAlignsAndGroupsDigits) {
  const Json records = Json::array({record("C++", 1234567, 1000, 234567, "big.cpp"), record("Go", 9, 1, 1, "a.go")});
  // A column is as wide as its widest cell, heading and total included, with two spaces between
  // columns. The code of C++ is 1,234,567 - 1,000 - 234,567 = 999,000.
  EXPECT_EQ(table_text(language_report(records, ReportSort::code), false),
            "Language  Files    Blank  Comment     Code      Total\n"
            "-----------------------------------------------------\n"
            "C++           1  234,567    1,000  999,000  1,234,567\n"
            "Go            1        1        1        7          9\n"
            "-----------------------------------------------------\n"
            "Total         2  234,568    1,001  999,007  1,234,576\n");
  // By file the language takes the place of the file count, which moves into the total row.
  EXPECT_EQ(table_text(file_report(records, ReportSort::name), false),
            "File     Language    Blank  Comment     Code      Total\n"
            "-------------------------------------------------------\n"
            "a.go     Go              1        1        7          9\n"
            "big.cpp  C++       234,567    1,000  999,000  1,234,567\n"
            "-------------------------------------------------------\n"
            "Total    2 files   234,568    1,001  999,007  1,234,576\n");
}

TEST(ScanFormats, TableColourAndUnsafeNames) {
  const Json records = Json::array({record("C", 2, 0, 0, "caf\xc3\xa9\x1b[2J\n.c")});
  const std::string plain = table_text(file_report(records, ReportSort::code), false);
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << plain;
  // The escape byte and the newline each become a question mark. The name then takes 11 columns in
  // 12 bytes, so the rule is 11 + 8 + 5 + 7 + 4 + 5 and five gaps of two, 50 in all.
  EXPECT_NE(plain.find("caf\xc3\xa9?[2J?.c  C"), std::string::npos) << plain;
  // A two-byte character takes one column: the rule is as wide as the row.
  EXPECT_NE(plain.find("\n" + std::string(50, '-') + "\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("\nTotal        1 file "), std::string::npos) << plain;

  const std::string coloured = table_text(file_report(records, ReportSort::code), true);
  EXPECT_TRUE(coloured.starts_with("\x1b[1mFile")) << coloured;
  EXPECT_NE(coloured.find("\x1b[2m---"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[1mTotal"), std::string::npos) << coloured;
  EXPECT_TRUE(coloured.ends_with("\x1b[0m\n")) << coloured;
  // With colour on, an escape that came in with a file name is still replaced.
  EXPECT_EQ(coloured.find("\x1b[2J"), std::string::npos) << coloured;
}

TEST(ScanFormats, Markdown) {
  const Json records = Json::array({record("C#", 1500, 0, 0, "a|b_c*.cs")});
  EXPECT_EQ(markdown_text(language_report(records, ReportSort::code)),
            "| Language | Files | Blank | Comment | Code | Total |\n"
            "| :--- | ---: | ---: | ---: | ---: | ---: |\n"
            "| C# | 1 | 0 | 0 | 1,500 | 1,500 |\n"
            "| **Total** | **1** | **0** | **0** | **1,500** | **1,500** |\n");
  // A bare pipe would end the table cell, and underscores or asterisks could turn into emphasis.
  EXPECT_NE(markdown_text(file_report(records, ReportSort::code)).find("| a\\|b\\_c\\*.cs | C# |"), std::string::npos);
}

TEST(ScanFormats, CsvQuotesOnlyWhatNeedsIt) {
  const Json records = Json::array({record("C", 5, 1, 1, "plain.c"), record("C", 3, 0, 1, "a,\"b\"\nc.c")});
  // A comma, quote or newline puts the field in quotes, so the last record runs over two lines of
  // text. There is no total row.
  EXPECT_EQ(csv_text(file_report(records, ReportSort::code)),
            "file,language,blank,comment,code,total\n"
            "plain.c,C,1,1,3,5\n"
            "\"a,\"\"b\"\"\nc.c\",C,1,0,2,3\n");
  EXPECT_EQ(csv_text(file_report(Json::array(), ReportSort::code)), "file,language,blank,comment,code,total\n");
}

}  // namespace
}  // namespace tallyra
