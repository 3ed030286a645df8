// The contributors tab's figures from a `get_contributors_dashboard_data` answer:
// contributors ranked by lines, the main contributor and the ring chart's slices.
import type { ContributorStats } from "@/core/types";

export const CONTRIBUTOR_PALETTE = [
  "#2563EB",
  "#10B981",
  "#F59E0B",
  "#EF4444",
  "#8B5CF6",
  "#06B6D4",
  "#EC4899",
  "#84CC16",
  "#F97316",
  "#14B8A6",
] as const;

/** A contributor row with every field present (texts "" and numbers 0 when missing). */
export interface Contributor {
  key: string;
  pseudo: string;
  name: string;
  email: string;
  commits: number;
  commit_percentage: number;
  lines: number;
  line_percentage: number;
  lines_per_commit: number;
  first_commit_date: string;
  last_commit_date: string;
}

export interface ContributorSlice {
  key: string;
  label: string;
  lines: number;
  percentage: number;
  color: string;
}

export interface ContributorsViewModel {
  totalCommits: number;
  totalLines: number;
  /** By lines, then commits (both descending), then pseudo. */
  contributors: Contributor[];
  mainContributor: Contributor | undefined;
  pieSlices: ContributorSlice[];
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const number = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);

function readContributor(row: ContributorStats | null | undefined): Contributor {
  const source = row && typeof row === "object" ? row : {};
  return {
    key: text(source.key),
    pseudo: text(source.pseudo),
    name: text(source.name),
    email: text(source.email),
    commits: number(source.commits),
    commit_percentage: number(source.commit_percentage),
    lines: number(source.lines),
    line_percentage: number(source.line_percentage),
    lines_per_commit: number(source.lines_per_commit),
    first_commit_date: text(source.first_commit_date),
    last_commit_date: text(source.last_commit_date),
  };
}

const byRank = (a: Contributor, b: Contributor) =>
  b.lines - a.lines || b.commits - a.commits || a.pseudo.localeCompare(b.pseudo);

/** The view model of an answer; no answer counts as no contributors and zero totals. */
export function contributorsViewModel(answer: unknown): ContributorsViewModel {
  const source =
    answer && typeof answer === "object" && !Array.isArray(answer) ? (answer as Record<string, unknown>) : {};
  const rows = Array.isArray(source.contributors) ? (source.contributors as ContributorStats[]) : [];
  const contributors = rows.map(readContributor).sort(byRank);
  return {
    totalCommits: number(source.total_commits),
    totalLines: number(source.total_lines),
    contributors,
    mainContributor: contributors[0],
    pieSlices: contributors.map((contributor, rank) => ({
      key: contributor.key,
      label: contributor.pseudo,
      lines: contributor.lines,
      percentage: contributor.line_percentage,
      color: CONTRIBUTOR_PALETTE[rank % CONTRIBUTOR_PALETTE.length],
    })),
  };
}
