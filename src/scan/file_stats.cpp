/*
 * Turns one source file into its line counts and writes the result as JSON. The language is
 * settled from the name before anything is read, so an unknown type costs no file access; the
 * pieces then go through the UTF-8 check into the line counter. The two JSON functions must keep
 * the same keys and order.
 */
#include "scan/file_stats.h"

#include "base/json_writer.h"
#include "languages/catalog.h"
#include "scan/line_counter.h"
#include "text/utf8.h"

namespace tallyra {
namespace {

// "src/main.cpp" gives "main.cpp"; a path ending in '/' gives an empty name, as "." and ".." do.
std::string_view file_name_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name == "." || name == ".." ? std::string_view{} : name;
}

}  // namespace

Json file_stats_json(const FileStats& stats) {
  Json object = Json::object();
  object["language"] = stats.language;
  object["lines"] = stats.lines;
  object["comments"] = stats.comments;
  object["blank"] = stats.blank;
  object["path"] = stats.path;
  return object;
}

void write_file_stats(JsonWriter& writer, const FileStats& stats) {
  writer.begin_object();
  writer.key("language");
  writer.value(stats.language);
  writer.key("lines");
  writer.value(stats.lines);
  writer.key("comments");
  writer.value(stats.comments);
  writer.key("blank");
  writer.value(stats.blank);
  writer.key("path");
  writer.value(std::string_view(stats.path));
  writer.end_object();
}

Result<FileStats> analyze_file(std::string path, FileBuffer& buffer, int opened) {
  const std::string_view name = file_name_of(path);
  const std::string_view language = detect_language(name);
  if (language == kUnknownLanguage) return Error{"Unknown file type: " + std::string(name)};

  // Checked and counted piece by piece: memory stays the same for a file of
  // any size, and a file that is not UTF-8 is dropped at its first bad byte.
  Utf8Checker utf8;
  LineCounter counter(line_markers_of(language), block_markers_of(language));
  const auto consume = [&](std::string_view piece) {
    if (!utf8.add(piece)) return false;
    counter.add(piece);
    return true;
  };
  auto read = opened >= 0 ? buffer.read_open(opened, consume) : buffer.read(path.c_str(), consume);
  if (!read) return Error{"Failed to read file: " + read.error()};
  // A stop at a bad byte comes back from the read as success, so the failure is told here, along
  // with a character cut off by the end of the file.
  if (!utf8.finish()) return Error{"Failed to read file: the text is not valid UTF-8"};
  const LineCounts counts = counter.finish();
  // The path is moved only now because `name` is a view into it.
  return FileStats{language, counts.lines, counts.comments, counts.blank, std::move(path)};
}

Result<FileStats> analyze_file(std::string path) {
  FileBuffer buffer;
  return analyze_file(std::move(path), buffer);
}

}  // namespace tallyra
