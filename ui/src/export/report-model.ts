// What the reports read of an export model: the project, the time, and the figures of
// the overview, evolution and contributors tabs.
import { contributorsViewModel, evolutionFigures } from "@/history";
import type { CodeDistributionDatum, CodeLanguageDatum, LanguageBreakdownDatum, SummaryRow, TopMetrics } from "@/overview";
import type { ExportModel } from "./model";

export interface ReportContributor {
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

export interface ReportModel {
  projectName: string;
  generatedAtIso: string;
  visual: {
    overview: {
      topMetrics: TopMetrics;
      summaryRows: Omit<SummaryRow, "key">[];
      codeLanguageData: CodeLanguageDatum[];
      codeDistributionData: CodeDistributionDatum[];
      languageBreakdownData: LanguageBreakdownDatum[];
    };
    evolution: {
      generalStats: {
        snapshots: number;
        activeDays: number;
        activeWeeks: number;
        ageDays: number;
        cumulatedAdditions: number;
        cumulatedDeletions: number;
      };
      allTimeStats: { peakLoc: number; biggestBump: number; longestStreakDays: number; longestInactivityDays: number };
      locPoints: { label: string; totalLoc: number }[];
      weeklyChanges: { week: string; additions: number; deletions: number }[];
      dailyChanges: { date: string; additions: number; deletions: number }[];
    };
    contributors: {
      totalCommits: number;
      totalLines: number;
      contributors: ReportContributor[];
      mainContributor: ReportContributor | undefined;
      pieSlices: { label: string; lines: number; percentage: number; color: string }[];
    };
  };
}

const sum = (rows: readonly { [key: string]: unknown }[], key: string): number =>
  rows.reduce((total, row) => total + (typeof row[key] === "number" && Number.isFinite(row[key]) ? (row[key] as number) : 0), 0);

/**
 * What the reports read of an export: the overview figures as the model has them, the
 * evolution figures and the contributors view computed from its git rows with the
 * history tabs' own functions; the contributors' totals are the sums of their rows.
 */
export function reportModelOf(model: ExportModel): ReportModel {
  const { commits, contributors } = model.raw;
  return {
    projectName: model.projectName,
    generatedAtIso: model.generatedAtIso,
    visual: {
      overview: model.visual.overview,
      evolution: evolutionFigures(commits),
      contributors: contributorsViewModel({
        contributors,
        total_commits: sum(contributors, "commits"),
        total_lines: sum(contributors, "lines"),
      }),
    },
  };
}
