// Headline figures of a history: how much, how long, how steadily.
import { weekStart } from "@/core/dates";
import { dayRuns } from "@/core/day-runs";
import type { ActivityRow } from "./activity-rows";

export interface GeneralStats {
  snapshots: number;
  activeDays: number;
  activeWeeks: number;
  /** Days between the first and the latest active day. */
  ageDays: number;
  cumulatedAdditions: number;
  cumulatedDeletions: number;
}

export interface AllTimeStats {
  peakLoc: number;
  biggestBump: number;
  longestStreakDays: number;
  longestInactivityDays: number;
}

const activeDayRuns = (rows: readonly ActivityRow[]) => dayRuns(rows.map((row) => row.day));

export function generalStats(rows: readonly ActivityRow[]): GeneralStats {
  const { days } = activeDayRuns(rows);
  let cumulatedAdditions = 0;
  let cumulatedDeletions = 0;
  for (const row of rows) {
    cumulatedAdditions += row.additions;
    cumulatedDeletions += row.deletions;
  }
  return {
    snapshots: rows.length,
    activeDays: days.length,
    activeWeeks: new Set(days.map(weekStart)).size,
    ageDays: days.length > 0 ? Math.max(0, days[days.length - 1] - days[0]) : 0,
    cumulatedAdditions,
    cumulatedDeletions,
  };
}

export function allTimeStats(rows: readonly ActivityRow[]): AllTimeStats {
  const { longestRun, longestGap } = activeDayRuns(rows);
  let peakLoc = 0;
  let biggestBump = 0;
  for (const row of rows) {
    if (row.totalLoc > peakLoc) peakLoc = row.totalLoc;
    if (row.additions > biggestBump) biggestBump = row.additions;
  }
  return { peakLoc, biggestBump, longestStreakDays: longestRun, longestInactivityDays: longestGap };
}
