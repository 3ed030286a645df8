// What the reports read of an export model: the project, the time, and the figures of
// the overview, evolution and contributors tabs.
import type { CodeDistributionDatum, CodeLanguageDatum, LanguageBreakdownDatum, SummaryRow, TopMetrics } from "@/overview";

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
