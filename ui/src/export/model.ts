// The one record every export format is written from: the project, the raw rows
// (files, commits, contributors) and the figures of the analysis tabs, computed
// with the same functions the tabs use.
import type { LanguageLookups } from "@/core/languages";
import type { ScanFile, ScanResult } from "@/core/scan-model";
import type { CommitActivity } from "@/core/types";
import { overviewFigures, type OverviewFigures, type SummaryRow } from "@/overview";

/** One contributor row of `get_contributors_dashboard_data`, as received. */
export type ContributorRow = Record<string, unknown>;

export interface ExportOverview extends Omit<OverviewFigures, "summaryRows"> {
  /** The four scopes' statistics, without their `key`. */
  summaryRows: Omit<SummaryRow, "key">[];
}

export interface ExportModel {
  /** The project's display name, "Project" when empty. */
  projectName: string;
  projectPath: string;
  /** When the export was made: ISO 8601 UTC with milliseconds (2024-05-06T12:34:56.789Z). */
  generatedAtIso: string;
  scanResult: ScanResult;
  raw: {
    files: readonly ScanFile[];
    /** The rows of `get_commit_activity`, unchanged; empty without git data. */
    commits: readonly CommitActivity[];
    /** The rows of `get_contributors_dashboard_data`, unchanged and in their received order. */
    contributors: readonly ContributorRow[];
  };
  visual: {
    overview: ExportOverview;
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

/** Builds the model; pure apart from reading the given inputs. */
export function buildExportModel(inputs: ExportInputs): ExportModel {
  const { scanResult, lookups } = inputs;
  return {
    projectName: inputs.projectName || "Project",
    projectPath: inputs.projectPath,
    generatedAtIso: inputs.now.toISOString(),
    scanResult,
    raw: {
      files: scanResult.files,
      commits: rowsOf<CommitActivity>(inputs.commitActivity),
      contributors: contributorRows(inputs.contributorsDashboard),
    },
    visual: {
      overview: exportOverview(scanResult, lookups),
    },
  };
}
