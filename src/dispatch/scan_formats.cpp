/*
 * Lays a finished ScanReport out as text in one of three forms. The table and Markdown share one
 * definition of headers and cells, so they show the same columns, while CSV writes its fields
 * directly from the rows. Cleaning or escaping depends on the target: the table replaces control
 * characters in names, Markdown also escapes markup, and CSV keeps the text and quotes it where
 * needed.
 */
#include "dispatch/scan_formats.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dispatch/door.h"

namespace tallyra {
namespace {

constexpr const char* kBold = "\x1b[1m";
constexpr const char* kDim = "\x1b[2m";
constexpr const char* kReset = "\x1b[0m";

enum class Align { left, right };

struct Column {
  std::string header;
  Align align;
};

using Cells = std::vector<std::string>;

// Must stay in step with cells_of in order and number: both give two leading columns and then four
// counts, six in all. table_text uses a cell's position to index the widths and alignments made
// from this list, so an extra cell would read past their end.
std::vector<Column> columns_of(const ScanReport& report) {
  std::vector<Column> columns;
  if (report.by_file) {
    columns = {{"File", Align::left}, {"Language", Align::left}};
  } else {
    columns = {{"Language", Align::left}, {"Files", Align::right}};
  }
  for (const char* header : {"Blank", "Comment", "Code", "Total"}) columns.push_back({header, Align::right});
  return columns;
}

// The total row of a per-file report says how many files it sums, where the
// per-language report has its Files column.
Cells cells_of(const ReportRow& row, const ScanReport& report, bool is_total) {
  Cells cells{row.name};
  if (report.by_file) {
    // Fills the Language column of the total row with, for example, "1 file" or "1,234 files".
    cells.push_back(is_total ? grouped(row.files) + (row.files == 1 ? " file" : " files") : row.language);
  } else {
    cells.push_back(grouped(row.files));
  }
  for (std::uint64_t number : {row.blank, row.comment, row.code, row.total}) cells.push_back(grouped(number));
  return cells;
}

std::string without_controls(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, pass the
    // `< 0x20` test and turn UTF-8 letters into question marks.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

// Code points, which is what a terminal gives most characters.
std::size_t width_of(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx, and skipping them leaves one count per code
  // point: "é" is the bytes C3 A9 and counts as 1.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(const std::string& text, std::size_t width, Align align) {
  // The min keeps the unsigned subtraction from wrapping when the text is wider than the column;
  // it then gets no padding. "42" right-aligned in 6 gets four spaces in front.
  const std::string space(width - std::min(width, width_of(text)), ' ');
  return align == Align::left ? text + space : space + text;
}

std::string markdown_escaped(const std::string& text) {
  std::string escaped;
  // Controls are replaced first, because a line break inside a name would end the table row. A
  // name such as a_b|c comes out as a\_b\|c.
  for (char c : without_controls(text)) {
    if (std::string_view("\\|*_`[]<>").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Plain fields pass through unchanged. A field such as say "hi" becomes "say ""hi""", so a reader
// can tell inner quotes from the closing one.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string table_text(const ScanReport& report, bool colour) {
  const std::vector<Column> columns = columns_of(report);
  std::vector<Cells> body;
  for (const ReportRow& row : report.rows) body.push_back(cells_of(row, report, false));
  for (Cells& cells : body) cells[0] = without_controls(cells[0]);
  const Cells total = cells_of(report.total, report, true);

  std::vector<std::size_t> widths;
  for (const Column& column : columns) widths.push_back(width_of(column.header));
  const auto widen = [&](const Cells& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], width_of(cells[i]));
  };
  for (const Cells& cells : body) widen(cells);
  // The total row counts as well, since its sums can have more digits than any single row.
  widen(total);

  // Style codes go around the line after padding, so their bytes never count towards a column's
  // width. A null style leaves the line plain even with colour on.
  const auto line = [&](const Cells& cells, const char* style) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) text += "  ";
      text += padded(cells[i], widths[i], columns[i].align);
    }
    while (text.ends_with(' ')) text.pop_back();
    return colour && style ? style + text + kReset + "\n" : text + "\n";
  };
  // Two spaces stand between neighbouring columns, so six columns add 10. If the per-language
  // headers are the widest cells, the widths sum to 34 and the rule is 44 dashes long.
  std::size_t rule_width = 2 * (columns.size() - 1);
  for (std::size_t width : widths) rule_width += width;
  const std::string dashes(rule_width, '-');
  const std::string rule = colour ? kDim + dashes + kReset + "\n" : dashes + "\n";

  Cells header;
  for (const Column& column : columns) header.push_back(column.header);
  std::string text = line(header, kBold) + rule;
  for (const Cells& cells : body) text += line(cells, nullptr);
  return text + rule + line(total, kBold);
}

std::string markdown_text(const ScanReport& report) {
  const std::vector<Column> columns = columns_of(report);
  std::string text = "|";
  for (const Column& column : columns) text += " " + column.header + " |";
  text += "\n|";
  for (const Column& column : columns) text += column.align == Align::left ? " :--- |" : " ---: |";
  text += "\n";
  const auto line = [&](const Cells& cells, bool strong) {
    std::string row = "|";
    for (const std::string& cell : cells) {
      // Escaping comes before the bold markers are added; the other way round, the asterisks would
      // be escaped and shown as text.
      const std::string shown = markdown_escaped(cell);
      row += " " + (strong ? "**" + shown + "**" : shown) + " |";
    }
    return row + "\n";
  };
  for (const ReportRow& row : report.rows) text += line(cells_of(row, report, false), false);
  return text + line(cells_of(report.total, report, true), true);
}

// Needs a per-file report, because it writes the language field, which language_report leaves
// unset in its rows. The total row is left out, so summing a column does not count it twice.
std::string csv_text(const ScanReport& by_file) {
  std::string text = "file,language,blank,comment,code,total\n";
  for (const ReportRow& row : by_file.rows) {
    text += csv_field(row.name) + "," + csv_field(row.language);
    for (std::uint64_t number : {row.blank, row.comment, row.code, row.total}) text += "," + std::to_string(number);
    text += "\n";
  }
  return text;
}

}  // namespace tallyra
