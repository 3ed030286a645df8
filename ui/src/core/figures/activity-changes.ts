// Lines added and deleted per day and per week (weeks start on Monday).
import { weekStart } from "@/core/dates";
import type { ActivityRow } from "./activity-rows";

interface Changes {
  additions: number;
  deletions: number;
  /** `deletions` below zero, as the bar chart draws them. */
  deletionsNegative: number;
}

export interface DailyChange extends Changes {
  date: string;
}

export interface WeeklyChange extends Changes {
  /** The Monday of the week, "YYYY-MM-DD". */
  week: string;
}

function groupChanges(rows: readonly ActivityRow[], groupOf: (row: ActivityRow) => string): [string, Changes][] {
  const groups = new Map<string, Changes>();
  for (const row of rows) {
    const key = groupOf(row);
    let group = groups.get(key);
    if (!group) {
      group = { additions: 0, deletions: 0, deletionsNegative: 0 };
      groups.set(key, group);
    }
    group.additions += row.additions;
    group.deletions += row.deletions;
    group.deletionsNegative = 0 - group.deletions; // never -0
  }
  // Plain text order: the keys are ISO dates.
  return [...groups].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
}

export function dailyChanges(rows: readonly ActivityRow[]): DailyChange[] {
  return groupChanges(rows, (row) => row.date).map(([date, changes]) => ({ date, ...changes }));
}

export function weeklyChanges(rows: readonly ActivityRow[]): WeeklyChange[] {
  // The Monday of a row's day, worked out once per day; a date that cannot be read
  // stands for its own week.
  const weeks = new Map<number, string>();
  const weekOf = (row: ActivityRow) => {
    if (!Number.isFinite(row.day)) return row.date;
    let week = weeks.get(row.day);
    if (week === undefined) weeks.set(row.day, (week = weekStart(row.day)));
    return week;
  };
  return groupChanges(rows, weekOf).map(([week, changes]) => ({ week, ...changes }));
}
