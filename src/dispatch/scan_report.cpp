/*
 * Turns the scan's JSON records into sorted rows with a grand total. Both reports read a record
 * through the same conversion; one then merges rows by language, the other keeps one row per
 * record and names it by path. They end in a shared step that sums and sorts, so the total stays
 * apart from the rows and is never sorted among them.
 */
#include "dispatch/scan_report.h"

#include <algorithm>
#include <map>

namespace tallyra {
namespace {

ReportRow row_of(const Json& record) {
  ReportRow row;
  // One record is one file, so adding rows together also counts the files.
  row.files = 1;
  row.total = record.value("lines", std::uint64_t{0});
  row.comment = record.value("comments", std::uint64_t{0});
  row.blank = record.value("blank", std::uint64_t{0});
  const std::uint64_t not_code = row.comment + row.blank;
  // Code is what remains: 100 lines with 20 comment and 15 blank give 65. If the two counts exceed
  // the total, say 8 and 4 out of 10, the result is 0, where an unsigned subtraction would wrap to
  // a huge number.
  row.code = row.total > not_code ? row.total - not_code : 0;
  row.language = record.value("language", std::string{});
  return row;
}

void add(ReportRow& sum, const ReportRow& row) {
  sum.files += row.files;
  sum.blank += row.blank;
  sum.comment += row.comment;
  sum.code += row.code;
  sum.total += row.total;
}

// Larger numbers come first and ties go by name in byte order, so "Zig" precedes "awk". Sorting by
// name gives all rows the key 0 and leaves everything to that tie-break; sorting a per-file report
// by files does the same, as all its rows hold 1.
void sort_rows(std::vector<ReportRow>& rows, ReportSort sort) {
  const auto key = [sort](const ReportRow& row) -> std::uint64_t {
    switch (sort) {
      case ReportSort::code:
        return row.code;
      case ReportSort::files:
        return row.files;
      case ReportSort::lines:
        return row.total;
      case ReportSort::name:
        return 0;
    }
    return 0;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const ReportRow& a, const ReportRow& b) {
    const std::uint64_t key_a = key(a), key_b = key(b);
    if (key_a != key_b) return key_a > key_b;
    return a.name < b.name;
  });
}

ScanReport finish(std::vector<ReportRow> rows, ReportSort sort, bool by_file) {
  ScanReport report;
  report.by_file = by_file;
  report.rows = std::move(rows);
  report.total.name = "Total";
  for (const ReportRow& row : report.rows) add(report.total, row);
  sort_rows(report.rows, sort);
  return report;
}

}  // namespace

std::optional<ReportSort> report_sort_named(std::string_view word) {
  if (word == "code") return ReportSort::code;
  if (word == "files") return ReportSort::files;
  if (word == "lines") return ReportSort::lines;
  if (word == "name") return ReportSort::name;
  return std::nullopt;
}

ScanReport language_report(const Json& records, ReportSort sort) {
  std::map<std::string, ReportRow> by_language;
  for (const Json& record : records) {
    ReportRow row = row_of(record);
    // Creates the entry on a language's first record. Records without a language gather under the
    // empty name.
    ReportRow& sum = by_language[row.language];
    sum.name = row.language;
    add(sum, row);
  }
  std::vector<ReportRow> rows;
  rows.reserve(by_language.size());
  for (auto& [language, row] : by_language) rows.push_back(std::move(row));
  return finish(std::move(rows), sort, false);
}

ScanReport file_report(const Json& records, ReportSort sort) {
  std::vector<ReportRow> rows;
  rows.reserve(records.size());
  for (const Json& record : records) {
    ReportRow row = row_of(record);
    row.name = record.value("path", std::string{});
    rows.push_back(std::move(row));
  }
  return finish(std::move(rows), sort, true);
}

}  // namespace tallyra
