// The Markdown report: tables of the figures and the charts as embedded data addresses.
import { count, text, type Column, writeTable } from "@/core/tables/columns";
import { CONTRIBUTOR_COLUMNS } from "@/core/tables/contributor-columns";
import { LANGUAGE_COLUMNS } from "@/core/tables/language-columns";
import { SUMMARY_COLUMNS } from "@/core/tables/summary-columns";
import { svgDataAddress } from "./data-address";
import {
  codeLanguagesChart,
  codeLinesChart,
  contributorShareChart,
  locEvolutionChart,
  sharesOfSum,
  weeklyNetChart,
} from "./report-charts";
import { markdownCell } from "./report-cells";
import { contributorMetrics, evolutionMetrics, type ReportModel } from "./report-model";
import {
  CODE_LANGUAGE_COLUMNS,
  CODE_LINE_COLUMNS,
  DAILY_COLUMNS,
  MAIN_CONTRIBUTOR_COLUMNS,
  METRIC_COLUMNS,
  WEEKLY_COLUMNS,
  countMetrics,
  type MetricRow,
} from "./report-tables";

/** Daily rows listed in the report: the most recent ones. */
export const DAILY_ROWS = 30;

/** A cell as it comes, but a "|" in it would open a new column. */
const cell = (value: string): string => value.replace(/\|/g, "\\|");

function table(headers: string[], rows: string[][]): string[] {
  const line = (cells: string[]) => `| ${cells.map(cell).join(" | ")} |`;
  return [line(headers), line(headers.map(() => "---")), ...rows.map(line)];
}

function columnTable<Row>(columns: readonly Column<Row>[], rows: readonly Row[]): string[] {
  const written = writeTable(columns, rows, "markdown", markdownCell);
  return table(written.headers, written.rows);
}

const image = (alt: string, svg: string): string => `![${alt}](${svgDataAddress(svg)})`;

/** Blocks of lines, each followed by one empty line; the last block ends the document. */
const blocks = (...parts: (string | string[])[]): string =>
  parts.map((part) => (Array.isArray(part) ? part.join("\n") : part)).join("\n\n");

const metricTable = (rows: MetricRow[]): string[] => columnTable(METRIC_COLUMNS, rows);

function overviewBlocks(visual: ReportModel["visual"]): (string | string[])[] {
  const { topMetrics, summaryRows, codeLanguageData, codeDistributionData, languageBreakdownData } = visual.overview;
  const shares = sharesOfSum(codeLanguageData.map((d) => d.value));
  return [
    "## Overview",
    metricTable([
      ["Total files", count(topMetrics.totalFiles)],
      ["Total lines", count(topMetrics.totalLines)],
      ["Total code", count(topMetrics.totalCode)],
      ["Main language", text(topMetrics.mainLanguage)],
    ]),
    "### Global Statistics",
    columnTable(SUMMARY_COLUMNS, summaryRows),
    "### Code Language Distribution",
    columnTable(
      CODE_LANGUAGE_COLUMNS,
      codeLanguageData.map((d, k) => ({ ...d, share: shares[k] })),
    ),
    "### Code Line Distribution",
    columnTable(CODE_LINE_COLUMNS, codeDistributionData),
    "### Language Breakdown",
    columnTable(LANGUAGE_COLUMNS, languageBreakdownData),
    "### Overview Charts",
    image("Code Languages Distribution", codeLanguagesChart(visual)),
    image("Code Line Distribution", codeLinesChart(visual)),
  ];
}

function evolutionBlocks(visual: ReportModel["visual"]): (string | string[])[] {
  const { weeklyChanges, dailyChanges } = visual.evolution;
  return [
    "## Evolution",
    metricTable(countMetrics(evolutionMetrics(visual.evolution))),
    "### Weekly Changes",
    columnTable(WEEKLY_COLUMNS, weeklyChanges),
    "### Daily Changes (last 30 points)",
    columnTable(DAILY_COLUMNS, dailyChanges.slice(-DAILY_ROWS)),
    "### Lines of Code Evolution (chart)",
    image("LOC Evolution", locEvolutionChart(visual)),
    "### Weekly Net Changes (chart)",
    image("Weekly Net Changes", weeklyNetChart(visual)),
  ];
}

function contributorsBlocks(visual: ReportModel["visual"]): (string | string[])[] {
  const { contributors, mainContributor: main } = visual.contributors;
  const mainBlocks: (string | string[])[] = main
    ? ["### Main Contributor", columnTable(MAIN_CONTRIBUTOR_COLUMNS, [main])]
    : [];
  return [
    "## Contributors",
    metricTable(countMetrics(contributorMetrics(visual.contributors))),
    ...mainBlocks,
    // One more empty line before the chart's heading.
    "\n### LOC Share (chart)",
    image("Contributors LOC", contributorShareChart(visual, false)),
    columnTable(CONTRIBUTOR_COLUMNS, contributors),
  ];
}

export function markdownReport(model: ReportModel): string {
  const { visual } = model;
  return blocks(
    `# ${model.projectName} - Visual Export`,
    `Generated at: ${model.generatedAtIso}`,
    ...overviewBlocks(visual),
    ...evolutionBlocks(visual),
    ...contributorsBlocks(visual),
  );
}
