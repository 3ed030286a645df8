// What the reports read of an export model: the project, the time, and the figures of
// the overview, evolution and contributors tabs.
import type { AllTimeStats, GeneralStats } from "@/core/figures/activity-stats";
import type { Contributor } from "@/core/figures/contributors-model";
import type {
  CodeDistributionDatum,
  CodeLanguageDatum,
  LanguageBreakdownDatum,
  SummaryRow,
  TopMetrics,
} from "@/core/figures/overview-figures";

export type ReportContributor = Omit<Contributor, "key">;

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
      generalStats: GeneralStats;
      allTimeStats: AllTimeStats;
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

/** The evolution figures every report lists, as label and value. */
export function evolutionMetrics({
  generalStats: g,
  allTimeStats: a,
}: ReportModel["visual"]["evolution"]): [string, number][] {
  return [
    ["Snapshots", g.snapshots],
    ["Active weeks", g.activeWeeks],
    ["Active days", g.activeDays],
    ["Age (days)", g.ageDays],
    ["Cumulated additions", g.cumulatedAdditions],
    ["Cumulated deletions", g.cumulatedDeletions],
    ["Peak LOC", a.peakLoc],
    ["Biggest bump", a.biggestBump],
    ["Longest streak (days)", a.longestStreakDays],
    ["Longest inactivity (days)", a.longestInactivityDays],
  ];
}

/** The contributor totals every report lists, as label and value. */
export function contributorMetrics({
  totalCommits,
  totalLines,
  contributors,
}: ReportModel["visual"]["contributors"]): [string, number][] {
  return [
    ["Total commits", totalCommits],
    ["Total lines", totalLines],
    ["Contributors", contributors.length],
  ];
}
