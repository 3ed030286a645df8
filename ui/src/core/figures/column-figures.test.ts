// The figures read off the scan's columns against the same figures computed from
// one record per file: equal number for number, on small answers with odd values
// and on a generated answer of 200,000 files.
import { describe, expect, it } from "vitest";
import type { LanguageLookups } from "@/core/languages";
import { scanColumnsOf } from "@/core/scan-columns";
import { summarizeColumns } from "@/core/scan-model";
import { rowSummary, rowSummaryRows, rowsOfAnswer } from "@/test/row-figures";
import { SCAN_ANSWERS } from "@/test/scan-answers";
import { catalog } from "@/test/scan-fixtures";
import { EMPTY_LOOKUPS, overviewFigures } from "./overview-figures";

const LOOKUPS: { name: string; lookups: LanguageLookups }[] = [
  { name: "the catalog", lookups: catalog },
  { name: "no catalog", lookups: EMPTY_LOOKUPS },
];

// The 200,000 files take their time to read twice.
describe.each(SCAN_ANSWERS)("figures of $name: columns and records agree", { timeout: 120_000 }, ({ answer }) => {
  const scan = summarizeColumns(scanColumnsOf(answer), 0);
  const files = rowsOfAnswer(answer);

  it("totals, languages and statistics", () => {
    const { columns: _columns, duration_ms: _duration, languages, ...totals } = scan;
    const { languages: expectedLanguages, ...expectedTotals } = rowSummary(files);
    expect(totals).toStrictEqual(expectedTotals);
    expect(Object.entries(languages)).toStrictEqual(expectedLanguages);
  });

  it.each(LOOKUPS)("the overview's statistics with $name", ({ lookups }) => {
    const rows = overviewFigures(scan, lookups).summaryRows.map(({ label: _label, ...row }) => row);
    expect(rows).toStrictEqual(rowSummaryRows(files, lookups));
  });
});
