/*
 * Checks the language catalog from three sides: the table itself, its JSON text, and the lookups
 * by file name and by language name. The expected values are literals, so a changed row or count
 * has to be changed here as well. The lower-casing that extension lookups depend on has its own
 * test, and the last test calls the lookups from several threads at once.
 */
#include "languages/catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "text/lower_case.h"

namespace tallyra {
namespace {

TEST(Catalog, ShapeOfTheTable) {
  auto rows = all_languages();
  ASSERT_EQ(rows.size(), 53u);
  EXPECT_EQ(rows.back().name, "Unknown");
  std::map<std::string_view, int> categories;
  std::set<std::string_view> names, extensions, filenames;
  for (const auto& row : rows) {
    ++categories[row.category];
    // insert() reports false for a value already present, so a repeated name fails here.
    // Extensions and file names are held to the same rule across all rows, because a lookup can
    // give only one language for each.
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    for (auto e : row.extensions.view()) EXPECT_TRUE(extensions.insert(e).second) << e;
    for (auto f : row.filenames.view()) EXPECT_TRUE(filenames.insert(f).second) << f;
    // Stops the test on a wrong length, since substr(1) below would throw on an empty string.
    ASSERT_EQ(row.color.size(), 7u);
    for (char c : row.color.substr(1)) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << row.color;
  }
  // The three counts add up to 53, the number of rows, so no row can have a fourth category.
  EXPECT_EQ(categories["code"], 40);
  EXPECT_EQ(categories["config"], 8);
  EXPECT_EQ(categories["doc"], 5);
}

// Compares the dumped text rather than parsed values, so key order counts too. The rows cover
// empty lists, two line markers, escaped quotes and a null marker pair.
TEST(Catalog, JsonForm) {
  const struct {
    std::string_view name;
    const char* json;
  } cases[] = {
      {"Python", R"({"name":"Python","extensions":["py"],"filenames":[],"category":"code","color":"#3776AB",)"
                 R"("line_markers":["#"],"block_markers":["\"\"\"","\"\"\""]})"},
      {"Vue", R"({"name":"Vue","extensions":["vue"],"filenames":[],"category":"code","color":"#42B883",)"
              R"("line_markers":[],"block_markers":null})"},
      {"Ruby", R"({"name":"Ruby","extensions":["rb"],"filenames":["Gemfile","Rakefile"],"category":"code",)"
               R"("color":"#CC342D","line_markers":["#"],"block_markers":null})"},
      {"PHP", R"({"name":"PHP","extensions":["php"],"filenames":[],"category":"code","color":"#777BB4",)"
              R"("line_markers":["//","#"],"block_markers":["/*","*/"]})"},
      {"Unknown", R"({"name":"Unknown","extensions":[],"filenames":[],"category":"doc","color":"#6B7280",)"
                  R"("line_markers":[],"block_markers":null})"},
  };
  for (const auto& c : cases) {
    bool found = false;
    for (const auto& row : all_languages()) {
      if (row.name != c.name) continue;
      found = true;
      EXPECT_EQ(language_json(row).dump(), c.json);
    }
    // Without this check a renamed row would match nothing and its case would pass unnoticed.
    EXPECT_TRUE(found) << c.name;
  }
}

// Whole names match exactly, while extensions ignore case: "CMakeLists.txt" is CMake but
// "cmakelists.txt" falls through to "txt", which has no row. The extension is what follows the
// last dot, so "types.d.ts" gives "ts", and ".rs" counts although nothing stands before the dot.
TEST(DetectLanguage, Cases) {
  const struct {
    const char* file_name;
    std::string_view language;
  } cases[] = {
      {"Makefile", "Make"},
      {"makefile", "Unknown"},
      {"GNUmakefile", "Unknown"},
      {"Makefile.am", "Unknown"},
      {"Dockerfile", "Docker"},
      {"dockerfile", "Unknown"},
      {"Dockerfile.dev", "Unknown"},
      {"Gemfile", "Ruby"},
      {"Rakefile", "Ruby"},
      {"CMakeLists.txt", "CMake"},
      {"cmakelists.txt", "Unknown"},
      {"MAIN.CPP", "C++"},
      {"Script.PY", "Python"},
      {"x.H", "C"},
      {"README", "Unknown"},
      {"LICENSE", "Unknown"},
      {"notes.", "Unknown"},
      {".rs", "Rust"},
      {".py", "Python"},
      {".bashrc", "Unknown"},
      {"types.d.ts", "TypeScript"},
      {"archive.tar.gz", "Unknown"},
      {"a.jsx", "JavaScript"},
      {"q.sql", "SQL"},
      {"Unknown", "Unknown"},
      {"x.unknown", "Unknown"},
      {"", "Unknown"},
      {" Makefile", "Unknown"},
      {"a.yml", "YAML"},
      {"a.Yaml", "YAML"},
      // Full Unicode lower-casing: KELVIN SIGN lowers to "k", so ".\u212At" is Kotlin.
      {"build.\u212At", "Kotlin"},
      {"x.\u212ATS", "Kotlin"},
      {"x.\xC3\x89x", "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(detect_language(c.file_name), c.language) << c.file_name;
}

TEST(LowerCase, FullMapping) {
  EXPECT_EQ(unicode_lower_case("ABC.Def"), "abc.def");
  EXPECT_EQ(unicode_lower_case("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");  // ÉTÉ
  // The result can be longer than the input: two bytes become three here, while the three bytes of
  // the next case become one.
  EXPECT_EQ(unicode_lower_case("\xC4\xB0"), "i\xCC\x87");                   // U+0130: two code points
  EXPECT_EQ(unicode_lower_case("\xE2\x84\xAA"), "k");                       // KELVIN SIGN
}

TEST(ByNameLookups, DefaultsForUnknownNames) {
  EXPECT_EQ(category_of("Unknown"), "doc");
  EXPECT_EQ(category_of("Klingon"), "doc");
  EXPECT_EQ(category_of("python"), "doc");  // case-sensitive
  EXPECT_EQ(category_of("SQL"), "config");
  EXPECT_EQ(category_of("Python"), "code");
  EXPECT_TRUE(line_markers_of("Klingon").empty());
  EXPECT_TRUE(line_markers_of("Vue").empty());
  ASSERT_EQ(line_markers_of("PHP").size(), 2u);
  EXPECT_EQ(line_markers_of("PHP")[1], "#");
  EXPECT_FALSE(block_markers_of("Klingon").has_value());
  // Ruby has a row but no pair, so an empty result does not tell a known language from an unknown
  // one.
  EXPECT_FALSE(block_markers_of("Ruby").has_value());
  EXPECT_EQ(block_markers_of("HTML"), (BlockMarkers{"<!--", "-->"}));
}

// Eight threads each make 1000 rounds of an extension lookup and a name lookup. They only count
// mismatches, in an atomic, and the count is checked once at the end.
TEST(ByNameLookups, ConcurrentFirstUseSeesBuiltIndexes) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < 1000; ++k) {
        if (detect_language("a.rs") != "Rust" || category_of("Make") != "config") ++wrong;
      }
    });
  }
  // All threads must be joined before the count is read, and destroying a joinable std::thread
  // would end the program.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace tallyra
