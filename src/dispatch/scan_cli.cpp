/*
 * Turns the words after `tallyra scan` into a line-count report on a stream. Parsing fills a
 * ScanArgs, the path is checked, and the scan yields its records as JSON text. That text is either
 * passed on as it is or parsed again and shaped into a table, Markdown or CSV. Each step can end
 * the run with an exit code, and the report is written only once it is complete, so a failed scan
 * leaves the output stream empty.
 */
#include "dispatch/scan_cli.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "dispatch/door.h"
#include "dispatch/scan_formats.h"
#include "project_commands/scan_command.h"
#include "text/utf8.h"

namespace tallyra {

const char* const kScanUsage =
    "Usage: tallyra scan [PATH] [OPTIONS]\n"
    "Counts the blank, comment and code lines of every file under PATH (default: the\n"
    "current folder) whose language is known, with the ignore files and the saved\n"
    "exclusions the window uses.\n"
    "\n"
    "  --format table|json|csv|markdown  how to write the result (default: table);\n"
    "                                    json is the scan_directory answer as is,\n"
    "                                    csv has one row per file\n"
    "  --by-file                         one row per file instead of per language\n"
    "  --sort code|files|lines|name      the order of the rows (default: code)\n"
    "  --exclude PATTERN                 also leave out what PATTERN matches\n"
    "                                    (gitignore syntax; may be repeated)\n"
    "  --no-ignore                       apply no .gitignore, .ignore or info/exclude\n"
    "  -h, --help                        show this help\n";

namespace {

std::optional<ScanFormat> format_named(std::string_view word) {
  if (word == "table") return ScanFormat::table;
  if (word == "json") return ScanFormat::json;
  if (word == "csv") return ScanFormat::csv;
  if (word == "markdown") return ScanFormat::markdown;
  return std::nullopt;
}

Error usage(const std::string& message) { return Error{message + " (see tallyra scan --help)"}; }

// Whether the path can be scanned at all; the scan itself skips what it cannot
// read without a word, which here would read as an empty folder.
Status check_path(const std::string& path) {
  // Every record's path starts with it, and records are UTF-8 text.
  if (!is_valid_utf8(path)) return Error{"cannot scan a path that is not UTF-8 text"};
  // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link
  // fails here with the system's message.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return Error{"cannot scan " + path + ": " + std::strerror(errno)};
  }
  if (S_ISDIR(info.st_mode)) {
    // stat succeeds even on a folder whose entries may not be listed, so opening it is the real
    // test. A path that is not a folder is not opened here.
    DIR* dir = opendir(path.c_str());
    if (!dir) return Error{"cannot read the folder " + path + ": " + std::strerror(errno)};
    closedir(dir);
  }
  return ok_status();
}

// An empty NO_COLOR counts as unset, and a missing TERM does not turn colour off. With output to a
// terminal, NO_COLOR=1 or TERM=dumb is enough to get plain text.
bool colour_wanted(bool out_is_terminal) {
  const char* no_colour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return out_is_terminal && (!no_colour || !*no_colour) && !(term && std::string_view(term) == "dumb");
}

// `records_text` is the `scan_directory` answer; the reports read it back.
Result<std::string> written(std::string records_text, const ScanArgs& args, bool colour) {
  // Returned before any parsing, so the JSON keeps the scan's own bytes and gains only the final
  // newline. It also means the json case in the switch below is never reached and is there to name
  // all the formats.
  if (args.format == ScanFormat::json) {
    records_text.push_back('\n');
    return records_text;
  }
  auto records = parse_json(records_text);
  if (!records) return Error{records.error()};
  switch (args.format) {
    case ScanFormat::csv:
      return csv_text(file_report(*records, args.sort));
    case ScanFormat::markdown:
      return markdown_text(args.by_file ? file_report(*records, args.sort) : language_report(*records, args.sort));
    case ScanFormat::json:
    case ScanFormat::table:
      break;
  }
  return table_text(args.by_file ? file_report(*records, args.sort) : language_report(*records, args.sort), colour);
}

}  // namespace

Result<ScanArgs> parse_scan_args(const std::vector<std::string>& args) {
  ScanArgs parsed;
  // The path starts out as ".", so its text cannot tell whether one was given; this flag can, even
  // when the user typed "." or an empty word.
  bool has_path = false;
  bool options_over = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is taken as a path. A path that starts with a dash is accepted only after "--",
    // because before it the word would be read as an option.
    if (options_over || !arg.starts_with("-") || arg == "-") {
      if (has_path) return usage("one path only, but got '" + parsed.path + "' and '" + arg + "'");
      parsed.path = arg;
      has_path = true;
      continue;
    }
    if (arg == "--") {
      options_over = true;
      continue;
    }
    // Only the first "=" splits the word: "--exclude=a=b" gives the name "--exclude" and the value
    // "a=b". Without one, find returns npos and substr yields the whole word.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::optional<std::string> inline_value;
    if (equals != std::string::npos) inline_value = arg.substr(equals + 1);
    // Moves `i` past the word it takes, so the loop does not read that word again as an option or
    // path. The word is taken whatever it looks like: "--exclude --by-file" excludes the pattern
    // "--by-file". An inline value wins even when empty, so "--sort=" fails as an unknown sort and
    // leaves the next word alone.
    const auto value = [&]() -> Result<std::string> {
      if (inline_value) return *inline_value;
      if (i + 1 == args.size()) return usage(name + " needs a value");
      return args[++i];
    };
    const auto flag = [&](bool& target) -> Status {
      if (inline_value) return usage(name + " takes no value");
      target = true;
      return ok_status();
    };

    if (name == "--format") {
      auto word = value();
      if (!word) return Error{word.error()};
      auto format = format_named(*word);
      if (!format) return usage("unknown format '" + *word + "' (table, json, csv or markdown)");
      parsed.format = *format;
    } else if (name == "--sort") {
      auto word = value();
      if (!word) return Error{word.error()};
      auto sort = report_sort_named(*word);
      if (!sort) return usage("unknown sort '" + *word + "' (code, files, lines or name)");
      parsed.sort = *sort;
    } else if (name == "--exclude") {
      auto pattern = value();
      if (!pattern) return Error{pattern.error()};
      parsed.exclusions.push_back(std::move(*pattern));
    } else if (name == "--by-file") {
      if (auto set = flag(parsed.by_file); !set) return Error{set.error()};
    } else if (name == "--no-ignore") {
      // The option switches off a field that is on by default, while `flag` can only set its
      // target to true, hence the temporary.
      bool no_ignore = false;
      if (auto set = flag(no_ignore); !set) return Error{set.error()};
      parsed.ignore_files = false;
    } else if (name == "--help" || name == "-h") {
      // Parsing goes on after this, so a bad option later on the line still ends in an error and
      // not in the help text.
      if (auto set = flag(parsed.help); !set) return Error{set.error()};
    } else {
      return usage("unknown option '" + arg + "'");
    }
  }
  return parsed;
}

int run_scan(const std::vector<std::string>& arg_words, std::ostream& out, std::ostream& err, ScanTerminals terminals) {
  auto args = parse_scan_args(arg_words);
  if (!args) {
    err << "tallyra scan: " << args.error() << "\n";
    return 2;
  }
  if (args->help) {
    out << kScanUsage << std::flush;
    // The flush before this pushes the text out, so a failed write shows in the stream's state and
    // becomes the exit code.
    return out ? 0 : 1;
  }
  if (auto usable = check_path(args->path); !usable) {
    err << "tallyra scan: " << usable.error() << "\n";
    return 1;
  }

  // The command line's patterns go into this local copy for one scan; nothing here writes them
  // back to the saved settings.
  ScanSettings settings = settings_for_scan();
  settings.excluded_expressions.insert(settings.excluded_expressions.end(), args->exclusions.begin(),
                                       args->exclusions.end());
  bool shown = false;
  ProgressSink sink;
  if (terminals.err) {
    // The events come one at a time, all before `finish` returns.
    sink = [&err, &shown](const ProgressEvent& event) {
      err << kWipeLine << progress_text("scan", event) << std::flush;
      shown = true;
    };
  }
  CallProgress progress("scan", std::move(sink));
  auto records = scan_records_text(args->path, settings, &progress, ScanOptions{.ignore_files = args->ignore_files});
  // Must come before `shown` is read, since events may still arrive until it returns. Wiping the
  // progress line before looking at the result lets an error message start on a clean line too.
  progress.finish();
  if (shown) err << kWipeLine << std::flush;

  if (!records) {
    err << "tallyra scan: " << records.error() << "\n";
    return 1;
  }
  auto text = written(std::move(*records), *args, colour_wanted(terminals.out));
  if (!text) {
    err << "tallyra scan: " << text.error() << "\n";
    return 1;
  }
  out << *text << std::flush;
  // Tested after the flush, because a full disk or a similar failure may only surface when
  // buffered text is really written.
  if (!out) {
    err << "tallyra scan: could not write the result\n";
    return 1;
  }
  return 0;
}

}  // namespace tallyra
