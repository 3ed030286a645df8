// Reading `get_commit_activity` rows tolerantly: whatever arrives becomes plain
// numbers and texts, a missing or malformed figure counting as 0.
import { dayNumber } from "@/core/dates";
import type { CommitActivity } from "@/core/types";

/** The date of a row without one; the native side uses the same text for an unformable date. */
export const EPOCH_DATE = "1970-01-01";

export interface ActivityRow {
  date: string;
  /** `dayNumber` of the date (NaN when it cannot be read). */
  day: number;
  timestamp: number;
  additions: number;
  deletions: number;
  totalLoc: number;
  byLanguage: Record<string, number>;
}

const finite = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);

/** The row's own map when every value is a number (the usual case), else a cleaned copy. */
function languageCounts(value: unknown): Record<string, number> {
  if (!value || typeof value !== "object" || Array.isArray(value)) return {};
  const source = value as Record<string, unknown>;
  let clean = true;
  for (const name in source) {
    const lines = source[name];
    if (typeof lines !== "number" || !Number.isFinite(lines)) {
      clean = false;
      break;
    }
  }
  if (clean) return source as Record<string, number>;
  const counts: Record<string, number> = {};
  for (const name in source) {
    const lines = source[name];
    if (typeof lines === "number" && Number.isFinite(lines)) counts[name] = lines;
  }
  return counts;
}

function readRow(row: CommitActivity | null | undefined, dayOf: (date: string) => number): ActivityRow {
  const source = row && typeof row === "object" ? row : {};
  const date = typeof source.date === "string" && source.date ? source.date : EPOCH_DATE;
  return {
    date,
    day: dayOf(date),
    timestamp: finite(source.timestamp),
    additions: finite(source.additions),
    deletions: finite(source.deletions),
    totalLoc: finite(source.total_loc),
    byLanguage: languageCounts(source.loc_by_language),
  };
}

/**
 * The rows of an answer in ascending `timestamp` order (rows of equal time keep
 * their order). Language maps are shared with the answer, not copied.
 */
export function activityRows(answer: unknown): ActivityRow[] {
  if (!Array.isArray(answer)) return [];
  // Many commits share a day: read each date once.
  const days = new Map<string, number>();
  const dayOf = (date: string) => {
    let day = days.get(date);
    if (day === undefined) days.set(date, (day = dayNumber(date)));
    return day;
  };
  const rows = answer.map((row: CommitActivity | null | undefined) => readRow(row, dayOf));
  // The native answer is already in order; sort (stably) only when it is not.
  const ordered = rows.every((row, i) => i === 0 || rows[i - 1].timestamp <= row.timestamp);
  return ordered ? rows : rows.sort((a, b) => a.timestamp - b.timestamp);
}
