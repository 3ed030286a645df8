// The tables only the reports list, as column lists like the views' tables.
import { color, count, percent, text, type Cell, type Column } from "@/core/tables/columns";
import type { ReportContributor, ReportModel } from "./report-model";
import { weeklyNet } from "./report-charts";

type Evolution = ReportModel["visual"]["evolution"];

/** A row of a two-column "Metric | Value" table. */
export type MetricRow = [metric: string, value: Cell];

export const METRIC_COLUMNS: readonly Column<MetricRow>[] = [
  { id: "metric", header: "Metric", align: "left", cell: ([metric]) => text(metric) },
  { id: "value", header: "Value", align: "right", cell: ([, value]) => value },
];

/** Label and number pairs as metric rows of whole numbers. */
export const countMetrics = (rows: [string, number][]): MetricRow[] =>
  rows.map(([metric, value]) => [metric, count(value)]);

/** A code language with its share of all code lines. */
export interface CodeLanguageRow {
  name: string;
  files: number;
  value: number;
  share: number;
}

export const CODE_LANGUAGE_COLUMNS: readonly Column<CodeLanguageRow>[] = [
  { id: "language", header: "Language", align: "left", cell: (d) => text(d.name) },
  { id: "files", header: "Files", align: "right", cell: (d) => count(d.files) },
  {
    id: "codeLines",
    header: "Code lines",
    headers: { html: "Code Lines" },
    align: "right",
    cell: (d) => count(d.value),
  },
  { id: "share", header: "Share", align: "right", cell: (d) => percent(d.share) },
];

export const CODE_LINE_COLUMNS: readonly Column<ReportModel["visual"]["overview"]["codeDistributionData"][number]>[] = [
  { id: "segment", header: "Segment", align: "left", cell: (d) => text(d.name) },
  { id: "lines", header: "Lines", align: "right", cell: (d) => count(d.value) },
  { id: "share", header: "Share", align: "right", cell: (d) => percent(d.percentage) },
  { id: "color", header: "Color", align: "left", cell: (d) => color(d.color) },
];

export const WEEKLY_COLUMNS: readonly Column<Evolution["weeklyChanges"][number]>[] = [
  { id: "week", header: "Week", align: "left", cell: (w) => text(w.week) },
  { id: "additions", header: "Additions", align: "right", cell: (w) => count(w.additions) },
  { id: "deletions", header: "Deletions", align: "right", cell: (w) => count(w.deletions) },
  { id: "net", header: "Net", align: "right", cell: (w) => count(weeklyNet(w)) },
];

export const DAILY_COLUMNS: readonly Column<Evolution["dailyChanges"][number]>[] = [
  { id: "date", header: "Date", align: "left", cell: (d) => text(d.date) },
  { id: "additions", header: "Additions", align: "right", cell: (d) => count(d.additions) },
  { id: "deletions", header: "Deletions", align: "right", cell: (d) => count(d.deletions) },
];

export const MAIN_CONTRIBUTOR_COLUMNS: readonly Column<ReportContributor>[] = [
  { id: "pseudo", header: "Pseudo", align: "left", cell: (c) => text(c.pseudo) },
  { id: "name", header: "Name", align: "left", cell: (c) => text(c.name) },
  { id: "email", header: "Email", align: "left", cell: (c) => text(c.email || "N/A") },
  { id: "commits", header: "Commits", align: "right", cell: (c) => count(c.commits) },
  { id: "commitShare", header: "Commit %", align: "right", cell: (c) => percent(c.commit_percentage) },
  { id: "lines", header: "Lines", align: "right", cell: (c) => count(c.lines) },
  { id: "lineShare", header: "Line %", align: "right", cell: (c) => percent(c.line_percentage) },
];
