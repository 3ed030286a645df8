// The one record every export format is written from: the project, the raw rows
// (files, commits, contributors) and the figures of the analysis tabs, computed
// with the same functions the tabs use.
import type { LanguageLookups } from "@/core/languages";
import type { ScanColumns } from "@/core/scan-columns";
import type { ScanResult } from "@/core/scan-model";
import type { CommitActivity } from "@/core/types";
import { contributorsViewModel, type ContributorsViewModel } from "@/core/figures/contributors-model";
import { evolutionFigures, type EvolutionFigures } from "@/core/figures/evolution-figures";
import { overviewFigures, type OverviewFigures, type SummaryRow } from "@/core/figures/overview-figures";

/** One contributor row of `get_contributors_dashboard_data`, as received. */
export type ContributorRow = Record<string, unknown>;

export interface ExportOverview extends Omit<OverviewFigures, "summaryRows"> {
  /** The four scopes' statistics, without their `key`. */
  summaryRows: Omit<SummaryRow, "key">[];
}

/** The evolution tab's figures of the exported commits. */
export type ExportEvolution = Pick<
  EvolutionFigures,
  "generalStats" | "allTimeStats" | "locPoints" | "weeklyChanges" | "dailyChanges"
>;

export interface ExportModel {
  /** The project's display name, "Project" when empty. */
  projectName: string;
  projectPath: string;
  /** When the export was made: ISO 8601 UTC with milliseconds (2024-05-06T12:34:56.789Z). */
  generatedAtIso: string;
  scanResult: ScanResult;
  raw: {
    /** The scan's files as columns; the raw exports make each row as they write it. */
    files: ScanColumns;
    /** The rows of `get_commit_activity`, unchanged; empty without git data. */
    commits: readonly CommitActivity[];
    /** The rows of `get_contributors_dashboard_data`, unchanged and in their received order. */
    contributors: readonly ContributorRow[];
  };
  visual: {
    overview: ExportOverview;
    evolution: ExportEvolution;
    /** The contributors tab's view model of the exported rows; its totals are the sums over those rows. */
    contributors: ContributorsViewModel;
  };
}

/** What the model is built from; the git answers are whatever the commands gave (undefined when not asked or failed). */
export interface ExportInputs {
  scanResult: ScanResult;
  projectName: string;
  projectPath: string;
  commitActivity: unknown;
  contributorsDashboard: unknown;
  lookups: LanguageLookups;
  now: Date;
}

const rowsOf = <T>(answer: unknown): T[] => (Array.isArray(answer) ? (answer as T[]) : []);

function contributorRows(dashboard: unknown): ContributorRow[] {
  if (!dashboard || typeof dashboard !== "object" || Array.isArray(dashboard)) return [];
  return rowsOf<ContributorRow>((dashboard as { contributors?: unknown }).contributors);
}

function exportOverview(scan: ScanResult, lookups: LanguageLookups): ExportOverview {
  const figures = overviewFigures(scan, lookups);
  return { ...figures, summaryRows: figures.summaryRows.map(({ key: _key, ...row }) => row) };
}

function exportEvolution(commits: readonly CommitActivity[]): ExportEvolution {
  const { generalStats, allTimeStats, locPoints, weeklyChanges, dailyChanges } = evolutionFigures(commits);
  return { generalStats, allTimeStats, locPoints, weeklyChanges, dailyChanges };
}

// The export's totals are summed over the rows it lists (read as the view reads
// them), so they agree with the rows even where the answer's own totals do not.
function exportContributors(rows: readonly ContributorRow[]): ContributorsViewModel {
  const model = contributorsViewModel({ contributors: rows });
  let totalCommits = 0;
  let totalLines = 0;
  for (const contributor of model.contributors) {
    totalCommits += contributor.commits;
    totalLines += contributor.lines;
  }
  return { ...model, totalCommits, totalLines };
}

/** Builds the model; pure apart from reading the given inputs. */
export function buildExportModel(inputs: ExportInputs): ExportModel {
  const { scanResult, lookups } = inputs;
  const commits = rowsOf<CommitActivity>(inputs.commitActivity);
  const contributors = contributorRows(inputs.contributorsDashboard);
  return {
    projectName: inputs.projectName || "Project",
    projectPath: inputs.projectPath,
    generatedAtIso: inputs.now.toISOString(),
    scanResult,
    raw: {
      files: scanResult.columns,
      commits,
      contributors,
    },
    visual: {
      overview: exportOverview(scanResult, lookups),
      evolution: exportEvolution(commits),
      contributors: exportContributors(contributors),
    },
  };
}
