#pragma once
// How `tallyra scan` writes its rows: an aligned table for people, Markdown
// for documents, CSV for spreadsheets and scripts. Pure functions of a report.
#include <string>

#include "dispatch/scan_report.h"

namespace tallyra {

// Columns Language (or File and Language), Files (per-language only), Blank,
// Comment, Code, Total; names left-aligned, numbers right-aligned with their
// digits grouped ("12,345"); a rule under the header and above the total row.
// With `colour`, the header and the total row are bold and the rules dim.
// Control characters in names (a file may be called anything) are shown as
// "?", so a name can neither break the layout nor drive the terminal.
std::string table_text(const ScanReport& report, bool colour);

// The same table as a Markdown (GitHub) table, the total row in bold, the
// characters Markdown would read as markup escaped.
std::string markdown_text(const ScanReport& report);

// One row per file, header "file,language,blank,comment,code,total"; plain
// digits; a field holding a comma, a quote or a line break is quoted, quotes
// doubled. Lines end in "\n".
std::string csv_text(const ScanReport& by_file);

}  // namespace tallyra
