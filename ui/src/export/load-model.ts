// Gathers what an export needs: the git answers fetched afresh (both at once; a
// failure leaves its part empty) and the catalog, then builds the model.
import * as commands from "@/core/commands";
import { loadLanguageLookups, type LanguageLookups } from "@/core/languages";
import type { ScanResult } from "@/core/scan-model";
import { EMPTY_LOOKUPS } from "@/core/figures/overview-figures";
import { buildExportModel, type ExportModel } from "./model";

/** The current project as the export menu sees it. */
export interface ExportSubject {
  scanResult: ScanResult;
  projectName: string;
  projectPath: string;
  hasGit: boolean;
}

export interface ExportSources {
  commitActivity: (path: string) => Promise<unknown>;
  contributorsDashboard: (path: string) => Promise<unknown>;
  lookups: () => Promise<LanguageLookups>;
  now: () => Date;
}

export const defaultSources: ExportSources = {
  commitActivity: commands.getCommitActivity,
  contributorsDashboard: commands.getContributorsDashboardData,
  lookups: () => loadLanguageLookups(),
  now: () => new Date(),
};

const orNothing = (request: Promise<unknown>): Promise<unknown> =>
  request.then(
    (answer) => answer,
    () => undefined,
  );

/** The model of the subject, with git data only when the project has a history and a path. */
export async function loadExportModel(
  subject: ExportSubject,
  sources: ExportSources = defaultSources,
): Promise<ExportModel> {
  const withGit = subject.hasGit && subject.projectPath !== "";
  const [commitActivity, contributorsDashboard, lookups] = await Promise.all([
    withGit ? orNothing(sources.commitActivity(subject.projectPath)) : undefined,
    withGit ? orNothing(sources.contributorsDashboard(subject.projectPath)) : undefined,
    sources.lookups().catch(() => EMPTY_LOOKUPS),
  ]);
  return buildExportModel({
    scanResult: subject.scanResult,
    projectName: subject.projectName,
    projectPath: subject.projectPath,
    commitActivity,
    contributorsDashboard,
    lookups,
    now: sources.now(),
  });
}
