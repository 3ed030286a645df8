import { describe, expect, it } from "vitest";
import type { CommitActivity } from "@/core/types";
import { activityRows } from "./activity-rows";
import { allTimeStats, generalStats } from "./activity-stats";
import { dailyChanges, weeklyChanges } from "./activity-changes";
import { computeEvolutionFigures, evolutionFigures } from "./evolution-figures";
import { languageOrder, locPoints } from "./loc-points";

let clock = 1_700_000_000;
/** A commit row on a date; later rows get later times unless given one. */
const commit = (date: string, fields: Partial<Record<keyof CommitActivity, unknown>> = {}): CommitActivity => ({
  commit_oid: "a".repeat(40),
  timestamp: clock++,
  date,
  additions: 0,
  deletions: 0,
  total_loc: 0,
  loc_by_language: {},
  ...fields,
});
const rowsOn = (...dates: string[]) => activityRows(dates.map((date) => commit(date)));

describe("locPoints", () => {
  it.each([
    { name: "gaps capped at a week", dates: ["2024-01-01", "2024-01-02", "2024-03-01"], xs: [0, 1, 8] },
    { name: "two commits on one day share an x", dates: ["2024-01-01", "2024-01-01", "2024-01-03"], xs: [0, 0, 2] },
    { name: "exactly a week apart", dates: ["2024-01-01", "2024-01-08", "2024-01-16"], xs: [0, 7, 14] },
    { name: "a date going back moves nothing", dates: ["2024-01-05", "2024-01-01", "2024-01-02"], xs: [0, 0, 1] },
    { name: "an unreadable date moves nothing", dates: ["2024-01-01", "soon", "2024-01-02"], xs: [0, 0, 0] },
  ])("compressed time: $name", ({ dates, xs }) => {
    expect(locPoints(rowsOn(...dates)).map((p) => p.xCompressedTime)).toEqual(xs);
  });

  it("numbers the points in time order and carries the row's figures", () => {
    const answer = [
      commit("2024-01-02", { timestamp: 200, total_loc: 15, loc_by_language: { Go: 5, Python: 10 } }),
      commit("2024-01-01", { timestamp: 100, total_loc: 10, loc_by_language: { Python: 10 } }),
    ];
    expect(locPoints(activityRows(answer))).toEqual([
      {
        index: 0,
        label: "#1",
        date: "2024-01-01",
        timestamp: 100,
        xSnapshot: "#1",
        xCompressedTime: 0,
        totalLoc: 10,
        byLanguage: { Python: 10 },
      },
      {
        index: 1,
        label: "#2",
        date: "2024-01-02",
        timestamp: 200,
        xSnapshot: "#2",
        xCompressedTime: 1,
        totalLoc: 15,
        byLanguage: { Go: 5, Python: 10 },
      },
    ]);
  });
});

describe("languageOrder", () => {
  const order = (...maps: Record<string, unknown>[]) =>
    languageOrder(locPoints(activityRows(maps.map((loc_by_language) => commit("2024-01-01", { loc_by_language })))));

  it.each([
    {
      name: "by summed lines, largest first",
      maps: [
        { Go: 5, Python: 10 },
        { Go: 20, Python: 10 },
      ],
      expected: ["Go", "Python"],
    },
    {
      name: "a language with only zero or negative values sorts last",
      maps: [
        { Zig: -4, C: 1 },
        { Zig: 0, Ada: 1 },
      ],
      expected: ["Ada", "C", "Zig"],
    },
    {
      name: "negative values count as 0, not against the sum",
      maps: [{ Go: -100, Rust: 1 }, { Go: 2 }],
      expected: ["Go", "Rust"],
    },
    { name: "equal sums by name", maps: [{ Rust: 3, Go: 3, C: 3 }], expected: ["C", "Go", "Rust"] },
    { name: "no points", maps: [], expected: [] },
  ])("$name", ({ maps, expected }) => {
    expect(order(...maps)).toEqual(expected);
  });
});

describe("generalStats and allTimeStats", () => {
  it.each([
    {
      name: "no rows",
      rows: [] as CommitActivity[],
      general: {
        snapshots: 0,
        activeDays: 0,
        activeWeeks: 0,
        ageDays: 0,
        cumulatedAdditions: 0,
        cumulatedDeletions: 0,
      },
      allTime: { peakLoc: 0, biggestBump: 0, longestStreakDays: 0, longestInactivityDays: 0 },
    },
    {
      name: "a single commit",
      rows: [commit("2024-05-06", { additions: 12, deletions: 3, total_loc: 9 })],
      general: {
        snapshots: 1,
        activeDays: 1,
        activeWeeks: 1,
        ageDays: 0,
        cumulatedAdditions: 12,
        cumulatedDeletions: 3,
      },
      allTime: { peakLoc: 9, biggestBump: 12, longestStreakDays: 1, longestInactivityDays: 0 },
    },
    {
      name: "a Monday and the Sunday after it",
      rows: [commit("2024-01-01"), commit("2024-01-07")],
      general: {
        snapshots: 2,
        activeDays: 2,
        activeWeeks: 1,
        ageDays: 6,
        cumulatedAdditions: 0,
        cumulatedDeletions: 0,
      },
      allTime: { peakLoc: 0, biggestBump: 0, longestStreakDays: 1, longestInactivityDays: 5 },
    },
    {
      name: "a run of three days, then the next Monday twice",
      rows: [
        commit("2024-01-05", { additions: 40, total_loc: 40 }),
        commit("2024-01-06", { additions: 5, deletions: 30, total_loc: 15 }),
        commit("2024-01-07", { additions: 1, total_loc: 16 }),
        commit("2024-01-15", { additions: 100, deletions: 7, total_loc: 109 }),
        commit("2024-01-15", { additions: 2, deletions: 1, total_loc: 110 }),
      ],
      general: {
        snapshots: 5,
        activeDays: 4,
        activeWeeks: 2,
        ageDays: 10,
        cumulatedAdditions: 148,
        cumulatedDeletions: 38,
      },
      allTime: { peakLoc: 110, biggestBump: 100, longestStreakDays: 3, longestInactivityDays: 7 },
    },
    {
      name: "missing or malformed figures count as 0",
      rows: [commit("2024-01-01", { additions: "12", deletions: null, total_loc: Number.NaN }), { date: "2024-01-02" }],
      general: {
        snapshots: 2,
        activeDays: 2,
        activeWeeks: 1,
        ageDays: 1,
        cumulatedAdditions: 0,
        cumulatedDeletions: 0,
      },
      allTime: { peakLoc: 0, biggestBump: 0, longestStreakDays: 2, longestInactivityDays: 0 },
    },
  ])("$name", ({ rows, general, allTime }) => {
    const read = activityRows(rows);
    expect(generalStats(read)).toEqual(general);
    expect(allTimeStats(read)).toEqual(allTime);
  });

  it("a history whose figures are all negative keeps peak and bump at 0", () => {
    const rows = activityRows([commit("2024-01-01", { additions: -5, total_loc: -3 })]);
    expect(allTimeStats(rows)).toMatchObject({ peakLoc: 0, biggestBump: 0 });
  });
});

describe("daily and weekly changes", () => {
  const rows = activityRows([
    commit("2024-05-12", { additions: 1, deletions: 2 }), // Sunday: week of 05-06
    commit("2024-05-06", { additions: 10, deletions: 0 }),
    commit("2024-05-13", { additions: 3, deletions: 4 }),
    commit("2024-05-06", { additions: 5, deletions: 6 }),
  ]);

  it("groups by day, sorted by date, deletions also below zero", () => {
    expect(dailyChanges(rows)).toEqual([
      { date: "2024-05-06", additions: 15, deletions: 6, deletionsNegative: -6 },
      { date: "2024-05-12", additions: 1, deletions: 2, deletionsNegative: -2 },
      { date: "2024-05-13", additions: 3, deletions: 4, deletionsNegative: -4 },
    ]);
  });

  it("groups by the Monday of the week", () => {
    expect(weeklyChanges(rows)).toEqual([
      { week: "2024-05-06", additions: 16, deletions: 8, deletionsNegative: -8 },
      { week: "2024-05-13", additions: 3, deletions: 4, deletionsNegative: -4 },
    ]);
  });

  it("no deletions give a plain zero below the axis, never -0", () => {
    const [day] = dailyChanges(activityRows([commit("2024-05-06", { additions: 3 })]));
    expect(Object.is(day.deletionsNegative, 0)).toBe(true);
  });
});

describe("evolutionFigures", () => {
  it("computes once per answer and tolerates answers that are not lists", () => {
    const answer = [commit("2024-01-01", { total_loc: 3, loc_by_language: { Go: 3 } })];
    expect(evolutionFigures(answer)).toBe(evolutionFigures(answer));
    expect(evolutionFigures(answer)).toEqual(computeEvolutionFigures([...answer]));
    expect(evolutionFigures(answer).languages).toEqual(["Go"]);
    for (const odd of [null, undefined, {}, "rows"]) {
      expect(evolutionFigures(odd)).toMatchObject({
        locPoints: [],
        languages: [],
        weeklyChanges: [],
        dailyChanges: [],
      });
    }
  });

  it("reads odd rows and language maps without failing", () => {
    const figures = evolutionFigures([null, { loc_by_language: { Go: "5", C: 2 } }, { loc_by_language: [1, 2] }]);
    expect(figures.locPoints.map((p) => [p.date, p.byLanguage])).toEqual([
      ["1970-01-01", {}],
      ["1970-01-01", { C: 2 }],
      ["1970-01-01", {}],
    ]);
  });
});
