// The contributors table, in rank order. The views and the HTML report show its
// four main columns; the Markdown and LaTeX reports show them all.
import type { Contributor } from "@/core/figures/contributors-model";
import { count, percent, ratio, text, type Column, type TableFormat } from "./columns";

export type ContributorColumnId =
  "contributor" | "commits" | "commitShare" | "lines" | "lineShare" | "linesPerCommit" | "firstCommit" | "lastCommit";

const TEXT_REPORTS: readonly TableFormat[] = ["markdown", "latex"];

export const CONTRIBUTOR_COLUMNS: readonly Column<Omit<Contributor, "key">, ContributorColumnId>[] = [
  { id: "contributor", header: "Contributor", align: "left", cell: (c) => text(c.pseudo) },
  { id: "commits", header: "Commits", align: "right", cell: (c) => count(c.commits) },
  {
    id: "commitShare",
    header: "Commit %",
    align: "right",
    shownIn: TEXT_REPORTS,
    cell: (c) => percent(c.commit_percentage),
  },
  { id: "lines", header: "Lines", align: "right", cell: (c) => count(c.lines) },
  { id: "lineShare", header: "Line %", align: "right", shownIn: TEXT_REPORTS, cell: (c) => percent(c.line_percentage) },
  {
    id: "linesPerCommit",
    header: "Lines/commit",
    headers: { view: "Lines / commit" },
    align: "right",
    // The LaTeX report has always set this column flush left; its output stays as it was.
    aligns: { latex: "left" },
    cell: (c) => ratio(c.lines_per_commit),
  },
  {
    id: "firstCommit",
    header: "First commit",
    align: "left",
    shownIn: TEXT_REPORTS,
    cell: (c) => text(c.first_commit_date),
  },
  {
    id: "lastCommit",
    header: "Last commit",
    align: "left",
    shownIn: TEXT_REPORTS,
    cell: (c) => text(c.last_commit_date),
  },
];
