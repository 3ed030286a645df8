import { describe, expect, it } from "vitest";
import { dayNumber } from "./dates";
import { dayRuns } from "./day-runs";

const days = (...dates: string[]) => dates.map(dayNumber);

describe("dayRuns", () => {
  it.each([
    { name: "no days", input: [] as number[], longestRun: 0, latestRun: 0, longestGap: 0, count: 0 },
    { name: "a single day", input: days("2024-01-01"), longestRun: 1, latestRun: 1, longestGap: 0, count: 1 },
    {
      name: "a Monday and the Sunday after it",
      input: days("2024-01-01", "2024-01-07"),
      longestRun: 1,
      latestRun: 1,
      longestGap: 5,
      count: 2,
    },
    {
      name: "three days, a gap, two days (unordered, repeated)",
      input: days("2024-01-11", "2024-01-02", "2024-01-01", "2024-01-03", "2024-01-10", "2024-01-02"),
      longestRun: 3,
      latestRun: 2,
      longestGap: 6,
      count: 5,
    },
    {
      name: "a run across a month end",
      input: days("2024-01-31", "2024-02-01"),
      longestRun: 2,
      latestRun: 2,
      longestGap: 0,
      count: 2,
    },
    {
      name: "non-finite days are skipped",
      input: [NaN, Infinity, 10],
      longestRun: 1,
      latestRun: 1,
      longestGap: 0,
      count: 1,
    },
  ])("$name", ({ input, longestRun, latestRun, longestGap, count }) => {
    const runs = dayRuns(input);
    expect(runs).toMatchObject({ longestRun, latestRun, longestGap });
    expect(runs.days).toHaveLength(count);
    expect([...runs.days].sort((a, b) => a - b)).toEqual(runs.days);
  });
});
