// Runs of consecutive active days, shared by the evolution figures and the Home HQ streaks.

export interface DayRuns {
  /** The distinct day numbers, ascending. */
  days: number[];
  /** The longest run of days that follow each other without a gap (0 without days). */
  longestRun: number;
  /** The length of the run that ends at the latest day (0 without days). */
  latestRun: number;
  /** Over consecutive active days a and b, the largest b − a − 1 (0 with fewer than two days). */
  longestGap: number;
}

/** Runs and gaps over day numbers given in any order, duplicates allowed; non-finite days are skipped. */
export function dayRuns(dayNumbers: Iterable<number>): DayRuns {
  const unique = new Set<number>();
  for (const day of dayNumbers) if (Number.isFinite(day)) unique.add(day);
  const days = Float64Array.from(unique).sort();
  let longestRun = 0;
  let run = 0;
  let longestGap = 0;
  for (let i = 0; i < days.length; i++) {
    const gap = i === 0 ? Infinity : days[i] - days[i - 1] - 1;
    run = gap === 0 ? run + 1 : 1;
    if (run > longestRun) longestRun = run;
    if (i > 0 && gap > longestGap) longestGap = gap;
  }
  return { days: Array.from(days), longestRun, latestRun: run, longestGap };
}
