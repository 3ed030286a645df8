// Every figure of the evolution tab, computed once per `get_commit_activity` answer.
import { activityRows } from "./activity-rows";
import { allTimeStats, generalStats, type AllTimeStats, type GeneralStats } from "./activity-stats";
import { dailyChanges, weeklyChanges, type DailyChange, type WeeklyChange } from "./activity-changes";
import { languageOrder, locPoints, type LocPoint } from "./loc-points";

export interface EvolutionFigures {
  generalStats: GeneralStats;
  allTimeStats: AllTimeStats;
  locPoints: LocPoint[];
  /** Languages by their summed lines, largest first. */
  languages: string[];
  weeklyChanges: WeeklyChange[];
  dailyChanges: DailyChange[];
}

export function computeEvolutionFigures(answer: unknown): EvolutionFigures {
  const rows = activityRows(answer);
  const points = locPoints(rows);
  return {
    generalStats: generalStats(rows),
    allTimeStats: allTimeStats(rows),
    locPoints: points,
    languages: languageOrder(points),
    weeklyChanges: weeklyChanges(rows),
    dailyChanges: dailyChanges(rows),
  };
}

// Answers are never changed in place (the cache replaces them whole), so the
// answer array itself identifies its figures.
const byAnswer = new WeakMap<object, EvolutionFigures>();

/** The figures of an answer; the same object for the same answer, however often asked. */
export function evolutionFigures(answer: unknown): EvolutionFigures {
  if (!answer || typeof answer !== "object") return computeEvolutionFigures(answer);
  let figures = byAnswer.get(answer);
  if (!figures) {
    figures = computeEvolutionFigures(answer);
    byAnswer.set(answer, figures);
  }
  return figures;
}
