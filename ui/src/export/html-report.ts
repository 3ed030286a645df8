// The HTML report: one self-contained document with its own style sheet, cards,
// banners, tables and inline vector charts. It is also the source of the PDF.
import { formatOneDecimal, formatWhole } from "@/core/format";
import { type Column, writeTable } from "@/core/tables/columns";
import { CONTRIBUTOR_COLUMNS } from "@/core/tables/contributor-columns";
import { LANGUAGE_COLUMNS } from "@/core/tables/language-columns";
import { SUMMARY_COLUMNS } from "@/core/tables/summary-columns";
import { escapeXmlText as text } from "./escape";
import { htmlCell } from "./report-cells";
import {
  codeLanguagesChart,
  codeLinesChart,
  contributorShareChart,
  locEvolutionChart,
  sharesOfSum,
  weeklyNetChart,
} from "./report-charts";
import type { ReportModel } from "./report-model";
import { REPORT_STYLES } from "./report-styles";
import { CODE_LANGUAGE_COLUMNS, CODE_LINE_COLUMNS } from "./report-tables";

/** A table of cells that are already HTML (escape text cells with `text`). */
function table(headers: string[], rows: string[][]): string {
  const head = `<thead><tr>${headers.map((h) => `<th>${text(h)}</th>`).join("")}</tr></thead>`;
  const body = rows.map((cells) => `<tr>${cells.map((cell) => `<td>${cell}</td>`).join("")}</tr>`).join("\n");
  return `<table>${head}<tbody>\n${body}\n</tbody></table>`;
}

function columnTable<Row>(columns: readonly Column<Row>[], rows: readonly Row[]): string {
  const written = writeTable(columns, rows, "html", htmlCell);
  return table(written.headers, written.rows);
}

const cards = (items: [title: string, value: string][]): string =>
  `<div class="cards">${items.map(([title, value]) => `<div class="card"><h4>${text(title)}</h4><p>${value}</p></div>`).join("")}</div>`;

const chartGrid = (...charts: string[]): string =>
  `<div class="chart-grid">${charts.map((chart) => `<div class="chart-card">${chart}</div>`).join("")}</div>`;

function overviewSection(visual: ReportModel["visual"]): string {
  const { topMetrics, summaryRows, codeLanguageData, codeDistributionData, languageBreakdownData } = visual.overview;
  const shares = sharesOfSum(codeLanguageData.map((d) => d.value));
  return [
    "<section>",
    "<h2>Overview</h2>",
    cards([
      ["Total Files", formatWhole(topMetrics.totalFiles)],
      ["Total Lines", formatWhole(topMetrics.totalLines)],
      ["Total Code", formatWhole(topMetrics.totalCode)],
      ["Main Language", text(topMetrics.mainLanguage)],
    ]),
    "<h3>Global Statistics</h3>",
    columnTable(SUMMARY_COLUMNS, summaryRows),
    chartGrid(codeLanguagesChart(visual), codeLinesChart(visual)),
    "<h3>Code Language Distribution</h3>",
    columnTable(
      CODE_LANGUAGE_COLUMNS,
      codeLanguageData.map((d, k) => ({ ...d, share: shares[k] })),
    ),
    "<h3>Code Line Distribution</h3>",
    columnTable(CODE_LINE_COLUMNS, codeDistributionData),
    "<h3>Languages Breakdown</h3>",
    columnTable(LANGUAGE_COLUMNS, languageBreakdownData),
    "</section>",
  ].join("\n");
}

function evolutionSection(visual: ReportModel["visual"]): string {
  const { generalStats: g, allTimeStats: a } = visual.evolution;
  return [
    "<section>",
    "<h2>Evolution</h2>",
    cards([
      ["Snapshots", formatWhole(g.snapshots)],
      ["Active weeks / days", `${formatWhole(g.activeWeeks)} / ${formatWhole(g.activeDays)}`],
      ["Age (days)", formatWhole(g.ageDays)],
      ["Cumulated +/-", `+${formatWhole(g.cumulatedAdditions)} / -${formatWhole(g.cumulatedDeletions)}`],
      ["Peak LOC", formatWhole(a.peakLoc)],
      ["Biggest Bump", formatWhole(a.biggestBump)],
      ["Longest Streak", formatWhole(a.longestStreakDays)],
      ["Longest Inactivity", formatWhole(a.longestInactivityDays)],
    ]),
    chartGrid(locEvolutionChart(visual), weeklyNetChart(visual)),
    "</section>",
  ].join("\n");
}

function mainContributorBanner({ mainContributor: main }: ReportModel["visual"]["contributors"]): string {
  if (!main) return `<div class="banner"><h3>Main Contributor: N/A</h3></div>`;
  const details =
    `Name: ${text(main.name)} | Email: ${text(main.email || "N/A")}` +
    ` | Commits: ${formatWhole(main.commits)} (${formatOneDecimal(main.commit_percentage)}%)` +
    ` | Lines: ${formatWhole(main.lines)} (${formatOneDecimal(main.line_percentage)}%)`;
  return `<div class="banner"><h3>Main Contributor: ${text(main.pseudo)}</h3><p>${details}</p></div>`;
}

function contributorsSection(visual: ReportModel["visual"]): string {
  return [
    "<section>",
    "<h2>Contributors</h2>",
    mainContributorBanner(visual.contributors),
    chartGrid(contributorShareChart(visual, true)),
    columnTable(CONTRIBUTOR_COLUMNS, visual.contributors.contributors),
    "</section>",
  ].join("\n");
}

export function htmlReport(model: ReportModel): string {
  const name = text(model.projectName);
  return [
    "<!DOCTYPE html>",
    '<html lang="en">',
    "<head>",
    '<meta charset="utf-8" />',
    `<title>${name} report</title>`,
    `<style>\n${REPORT_STYLES}\n</style>`,
    "</head>",
    "<body>",
    `<h1>${name} - Export Report</h1>`,
    `<p class="small">Generated at ${text(model.generatedAtIso)}</p>`,
    overviewSection(model.visual),
    evolutionSection(model.visual),
    contributorsSection(model.visual),
    "</body>",
    "</html>",
  ].join("\n");
}
