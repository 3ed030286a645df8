// The LaTeX report: booktabs long tables and pgfplots pictures, compiled with pdflatex.
import { type Column, writeTable } from "@/core/tables/columns";
import { CONTRIBUTOR_COLUMNS } from "@/core/tables/contributor-columns";
import { LANGUAGE_COLUMNS } from "@/core/tables/language-columns";
import { SUMMARY_COLUMNS } from "@/core/tables/summary-columns";
import { escapeLatex as tex, LATEX_FONT_ENCODINGS } from "./latex-text";
import { DAILY_ROWS } from "./markdown-report";
import { sharesOfSum, weeklyNet } from "./report-charts";
import { latexCell } from "./report-cells";
import { contributorMetrics, evolutionMetrics, type ReportModel } from "./report-model";
import {
  CODE_LANGUAGE_COLUMNS,
  CODE_LINE_COLUMNS,
  DAILY_COLUMNS,
  MAIN_CONTRIBUTOR_COLUMNS,
  METRIC_COLUMNS,
  WEEKLY_COLUMNS,
  countMetrics,
} from "./report-tables";

/**
 * A row's first cell; one that opens with "[" is kept from being read as the optional
 * argument of the previous row's "\\" by an empty group in front.
 */
const firstCell = (escaped: string): string => (escaped.startsWith("[") ? `{}${escaped}` : escaped);

/** A booktabs long table with its header repeated on every page; "No data" when empty. */
export function latexTable(spec: string, headers: string[], rows: string[][]): string[] {
  const header = [`${headers.map(tex).join(" & ")} \\\\`];
  const body = rows.length
    ? rows.map((cells) => `${cells.map((cell, k) => (k === 0 ? firstCell(tex(cell)) : tex(cell))).join(" & ")} \\\\`)
    : [`\\multicolumn{${headers.length}}{c}{No data} \\\\`];
  return [
    `\\begin{longtable}{${spec}}`,
    "\\toprule",
    ...header,
    "\\midrule",
    "\\endfirsthead",
    "\\toprule",
    ...header,
    "\\midrule",
    "\\endhead",
    ...body,
    "\\bottomrule",
    "\\end{longtable}",
  ];
}

/**
 * Pairs a picture plots at most. pdflatex's default main memory holds a few thousand
 * plotted pairs, not the 20,000 of a long history, and it reads at most 200,000
 * characters a line; longer series are thinned to evenly spaced pairs that keep their
 * own x, the first and the last.
 */
export const PICTURE_PAIR_LIMIT = 1000;

export function thinPairs<T>(pairs: T[], limit = PICTURE_PAIR_LIMIT): T[] {
  if (pairs.length <= limit) return pairs;
  return Array.from({ length: limit }, (_, i) => pairs[Math.round((i * (pairs.length - 1)) / (limit - 1))]);
}

/** A pgfplots picture of (x, y) pairs; the single pair (0,0) when there is none. */
export function latexPicture(
  title: string,
  xLabel: string,
  yLabel: string,
  style: string,
  pairs: [number, number][],
): string[] {
  const coordinates = pairs.length
    ? thinPairs(pairs)
        .map(([x, y]) => `(${x},${y})`)
        .join(" ")
    : "(0,0)";
  return [
    "\\begin{tikzpicture}",
    `\\begin{axis}[width=\\linewidth,height=6cm,title={${title}},xlabel={${xLabel}},ylabel={${yLabel}}]`,
    `\\addplot[${style}] coordinates {${coordinates}};`,
    "\\end{axis}",
    "\\end{tikzpicture}",
  ];
}

/** A long table of the columns, one letter of alignment per column ("l" or "r"). */
function columnTable<Row>(columns: readonly Column<Row>[], rows: readonly Row[]): string[] {
  const written = writeTable(columns, rows, "latex", latexCell);
  return latexTable(written.aligns.map((align) => align[0]).join(""), written.headers, written.rows);
}

const PREAMBLE = [
  "\\documentclass{article}",
  "\\usepackage[T1]{fontenc}",
  // Greek and Cyrillic names set in their own encodings (see latex-text).
  LATEX_FONT_ENCODINGS,
  "\\usepackage[utf8]{inputenc}",
  "\\usepackage[margin=1in]{geometry}",
  "\\usepackage{booktabs}",
  "\\usepackage{longtable}",
  "\\usepackage{pgfplots}",
  "\\pgfplotsset{compat=1.18}",
  "\\begin{document}",
];

const subsubsection = (title: string, table: string[]): string[] => [`\\subsubsection*{${title}}`, ...table, ""];

const metricTable = (rows: [string, number][]): string[] => columnTable(METRIC_COLUMNS, countMetrics(rows));

function overviewLines({ overview }: ReportModel["visual"]): string[] {
  const { topMetrics: top, summaryRows, codeLanguageData, codeDistributionData, languageBreakdownData } = overview;
  const shares = sharesOfSum(codeLanguageData.map((d) => d.value));
  return [
    "\\subsection*{Overview}",
    "\\begin{itemize}",
    `\\item Total files: ${top.totalFiles}`,
    `\\item Total lines: ${top.totalLines}`,
    `\\item Total code: ${top.totalCode}`,
    `\\item Main language: ${tex(top.mainLanguage)}`,
    "\\end{itemize}",
    "",
    ...subsubsection("Global Statistics", columnTable(SUMMARY_COLUMNS, summaryRows)),
    ...subsubsection(
      "Code Language Distribution",
      columnTable(
        CODE_LANGUAGE_COLUMNS,
        codeLanguageData.map((d, k) => ({ ...d, share: shares[k] })),
      ),
    ),
    ...subsubsection("Code Line Distribution", columnTable(CODE_LINE_COLUMNS, codeDistributionData)),
    ...subsubsection("Language Breakdown", columnTable(LANGUAGE_COLUMNS, languageBreakdownData)),
  ];
}

function evolutionLines({ evolution }: ReportModel["visual"]): string[] {
  const { locPoints, weeklyChanges, dailyChanges } = evolution;
  return [
    "\\subsection*{Evolution}",
    ...metricTable(evolutionMetrics(evolution)),
    "",
    ...subsubsection("Weekly Changes", columnTable(WEEKLY_COLUMNS, weeklyChanges)),
    ...subsubsection("Daily Changes (last 30 points)", columnTable(DAILY_COLUMNS, dailyChanges.slice(-DAILY_ROWS))),
    "\\subsubsection*{Evolution Charts}",
    ...latexPicture(
      "Lines of Code Evolution",
      "Snapshot",
      "LOC",
      "color=blue,mark=*",
      locPoints.map((p, k) => [k + 1, Math.round(p.totalLoc)]),
    ),
    "",
    ...latexPicture(
      "Weekly Net Changes",
      "Week rank",
      "Net lines",
      "ybar,fill=teal",
      weeklyChanges.map((w, k) => [k + 1, Math.round(weeklyNet(w))]),
    ),
    "",
  ];
}

/** Contributors shown in the LaTeX bar picture. */
export const TOP_CONTRIBUTORS = 10;

function contributorsLines({ contributors: view }: ReportModel["visual"]): string[] {
  const { contributors, mainContributor: main } = view;
  const mainLines = main ? subsubsection("Main Contributor", columnTable(MAIN_CONTRIBUTOR_COLUMNS, [main])) : [];
  return [
    "\\subsection*{Contributors}",
    ...metricTable(contributorMetrics(view)),
    "",
    ...mainLines,
    ...subsubsection("Contributors Table", columnTable(CONTRIBUTOR_COLUMNS, contributors)),
    ...latexPicture(
      "Contributor LOC Share (Top 10)",
      "Contributor Rank",
      "Lines",
      "ybar,fill=teal",
      contributors.slice(0, TOP_CONTRIBUTORS).map((c, k) => [k + 1, Math.round(c.lines)]),
    ),
  ];
}

export function latexReport(model: ReportModel): string {
  return [
    ...PREAMBLE,
    `\\section*{${tex(model.projectName)} - Visual Export}`,
    `Generated at: ${tex(model.generatedAtIso)}`,
    "",
    ...overviewLines(model.visual),
    ...evolutionLines(model.visual),
    ...contributorsLines(model.visual),
    "\\end{document}",
  ].join("\n");
}
