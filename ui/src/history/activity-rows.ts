// Reading `get_commit_activity` rows tolerantly: whatever arrives becomes plain
// numbers and texts, a missing or malformed figure counting as 0.
import type { CommitActivity } from "@/core/types";

/** The date of a row without one; the native side uses the same text for an unformable date. */
export const EPOCH_DATE = "1970-01-01";

export interface ActivityRow {
  date: string;
  timestamp: number;
  additions: number;
  deletions: number;
  totalLoc: number;
  byLanguage: Record<string, number>;
}

const finite = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);

function languageCounts(value: unknown): Record<string, number> {
  const counts: Record<string, number> = {};
  if (!value || typeof value !== "object" || Array.isArray(value)) return counts;
  for (const [name, lines] of Object.entries(value)) {
    if (typeof lines === "number" && Number.isFinite(lines)) counts[name] = lines;
  }
  return counts;
}

function readRow(row: CommitActivity | null | undefined): ActivityRow {
  const source = row && typeof row === "object" ? row : {};
  return {
    date: typeof source.date === "string" && source.date ? source.date : EPOCH_DATE,
    timestamp: finite(source.timestamp),
    additions: finite(source.additions),
    deletions: finite(source.deletions),
    totalLoc: finite(source.total_loc),
    byLanguage: languageCounts(source.loc_by_language),
  };
}

/** The rows of an answer in ascending `timestamp` order (rows of equal time keep their order). */
export function activityRows(answer: unknown): ActivityRow[] {
  if (!Array.isArray(answer)) return [];
  const rows = answer.map((row: CommitActivity | null | undefined) => readRow(row));
  // Stable sort; the native answer is already in order, so this is one linear pass.
  return rows.sort((a, b) => a.timestamp - b.timestamp);
}
