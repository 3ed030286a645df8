// The Markdown report: tables of the figures and the charts as embedded data addresses.
import { formatOneDecimal, formatPercent, formatWhole } from "@/core/format";
import { svgDataAddress } from "./data-address";
import {
  codeLanguagesChart,
  codeLinesChart,
  contributorShareChart,
  locEvolutionChart,
  sharesOfSum,
  weeklyNet,
  weeklyNetChart,
} from "./report-charts";
import { contributorMetrics, evolutionMetrics, type ReportModel } from "./report-model";

/** Daily rows listed in the report: the most recent ones. */
export const DAILY_ROWS = 30;

/** A cell as it comes, but a "|" in it would open a new column. */
const cell = (value: string): string => value.replace(/\|/g, "\\|");

function table(headers: string[], rows: string[][]): string[] {
  const line = (cells: string[]) => `| ${cells.map(cell).join(" | ")} |`;
  return [line(headers), line(headers.map(() => "---")), ...rows.map(line)];
}

const image = (alt: string, svg: string): string => `![${alt}](${svgDataAddress(svg)})`;

/** Blocks of lines, each followed by one empty line; the last block ends the document. */
const blocks = (...parts: (string | string[])[]): string =>
  parts.map((part) => (Array.isArray(part) ? part.join("\n") : part)).join("\n\n");

const metricTable = (rows: [string, number][]): string[] =>
  table(["Metric", "Value"], rows.map(([metric, value]) => [metric, formatWhole(value)]));

function overviewBlocks(visual: ReportModel["visual"]): (string | string[])[] {
  const { topMetrics, summaryRows, codeLanguageData, codeDistributionData, languageBreakdownData } = visual.overview;
  const shares = sharesOfSum(codeLanguageData.map((d) => d.value));
  return [
    "## Overview",
    table(
      ["Metric", "Value"],
      [
        ["Total files", formatWhole(topMetrics.totalFiles)],
        ["Total lines", formatWhole(topMetrics.totalLines)],
        ["Total code", formatWhole(topMetrics.totalCode)],
        ["Main language", topMetrics.mainLanguage],
      ],
    ),
    "### Global Statistics",
    table(
      ["Scope", "Total files", "Total lines", "Mean", "Median", "Std dev"],
      summaryRows.map((r) => [
        r.label,
        formatWhole(r.totalFiles),
        formatWhole(r.totalLines),
        formatOneDecimal(r.mean),
        formatOneDecimal(r.median),
        formatOneDecimal(r.stdDeviation),
      ]),
    ),
    "### Code Language Distribution",
    table(
      ["Language", "Files", "Code lines", "Share"],
      codeLanguageData.map((d, k) => [d.name, formatWhole(d.files), formatWhole(d.value), formatPercent(shares[k])]),
    ),
    "### Code Line Distribution",
    table(
      ["Segment", "Lines", "Share", "Color"],
      codeDistributionData.map((d) => [d.name, formatWhole(d.value), formatPercent(d.percentage), d.color]),
    ),
    "### Language Breakdown",
    table(
      ["Language", "Files", "Total", "Code", "Comments", "Blank"],
      languageBreakdownData.map(({ name, stats }) => [
        name,
        formatWhole(stats.files),
        formatWhole(stats.total),
        formatWhole(stats.code),
        formatWhole(stats.comment),
        formatWhole(stats.blank),
      ]),
    ),
    "### Overview Charts",
    image("Code Languages Distribution", codeLanguagesChart(visual)),
    image("Code Line Distribution", codeLinesChart(visual)),
  ];
}

function evolutionBlocks(visual: ReportModel["visual"]): (string | string[])[] {
  const { weeklyChanges, dailyChanges } = visual.evolution;
  return [
    "## Evolution",
    metricTable(evolutionMetrics(visual.evolution)),
    "### Weekly Changes",
    table(
      ["Week", "Additions", "Deletions", "Net"],
      weeklyChanges.map((w) => [w.week, formatWhole(w.additions), formatWhole(w.deletions), formatWhole(weeklyNet(w))]),
    ),
    "### Daily Changes (last 30 points)",
    table(
      ["Date", "Additions", "Deletions"],
      dailyChanges.slice(-DAILY_ROWS).map((d) => [d.date, formatWhole(d.additions), formatWhole(d.deletions)]),
    ),
    "### Lines of Code Evolution (chart)",
    image("LOC Evolution", locEvolutionChart(visual)),
    "### Weekly Net Changes (chart)",
    image("Weekly Net Changes", weeklyNetChart(visual)),
  ];
}

function contributorsBlocks(visual: ReportModel["visual"]): (string | string[])[] {
  const { contributors, mainContributor: main } = visual.contributors;
  const mainBlocks: (string | string[])[] = main
    ? [
        "### Main Contributor",
        table(
          ["Pseudo", "Name", "Email", "Commits", "Commit %", "Lines", "Line %"],
          [
            [
              main.pseudo,
              main.name,
              main.email || "N/A",
              formatWhole(main.commits),
              formatPercent(main.commit_percentage),
              formatWhole(main.lines),
              formatPercent(main.line_percentage),
            ],
          ],
        ),
      ]
    : [];
  return [
    "## Contributors",
    metricTable(contributorMetrics(visual.contributors)),
    ...mainBlocks,
    // One more empty line before the chart's heading.
    "\n### LOC Share (chart)",
    image("Contributors LOC", contributorShareChart(visual, false)),
    table(
      ["Contributor", "Commits", "Commit %", "Lines", "Line %", "Lines/commit", "First commit", "Last commit"],
      contributors.map((c) => [
        c.pseudo,
        formatWhole(c.commits),
        formatPercent(c.commit_percentage),
        formatWhole(c.lines),
        formatPercent(c.line_percentage),
        formatOneDecimal(c.lines_per_commit),
        c.first_commit_date,
        c.last_commit_date,
      ]),
    ),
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
