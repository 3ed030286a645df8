// The global statistics table: all files and each category.
import type { SummaryRow } from "@/core/figures/overview-figures";
import { count, statistic, text, type Column } from "./columns";

export type SummaryColumnId = "scope" | "totalFiles" | "totalLines" | "mean" | "median" | "stdDeviation";

export const SUMMARY_COLUMNS: readonly Column<Omit<SummaryRow, "key">, SummaryColumnId>[] = [
  { id: "scope", header: "Scope", align: "left", cell: (row) => text(row.label) },
  {
    id: "totalFiles",
    header: "Total files",
    headers: { view: "Total Files", html: "Total Files" },
    align: "right",
    cell: (row) => count(row.totalFiles),
  },
  {
    id: "totalLines",
    header: "Total lines",
    headers: { view: "Total Lines", html: "Total Lines" },
    align: "right",
    cell: (row) => count(row.totalLines),
  },
  {
    id: "mean",
    header: "Mean",
    headers: { view: "Mean (lines/file)" },
    align: "right",
    cell: (row) => statistic(row.mean),
  },
  {
    id: "median",
    header: "Median",
    headers: { view: "Median (lines/file)" },
    align: "right",
    cell: (row) => statistic(row.median),
  },
  {
    id: "stdDeviation",
    header: "Std dev",
    headers: { view: "Std deviation" },
    align: "right",
    cell: (row) => statistic(row.stdDeviation),
  },
];
