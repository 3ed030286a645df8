import { describe, expect, it } from "vitest";
import { dayNumber, dayString, weekStart } from "./dates";

describe("dayNumber", () => {
  it.each([
    { date: "1970-01-01", day: 0 },
    { date: "1970-01-02", day: 1 },
    { date: "1969-12-31", day: -1 },
    { date: "2024-02-29", day: 19782 },
    { date: "2024-03", day: dayNumber("2024-03-01") },
    { date: "2024", day: dayNumber("2024-01-01") },
  ])("$date → $day", ({ date, day }) => {
    expect(dayNumber(date)).toBe(day);
  });
});

describe("weekStart", () => {
  it.each([
    { date: "2024-01-01", monday: "2024-01-01" }, // a Monday
    { date: "2024-01-07", monday: "2024-01-01" }, // Sunday belongs to the week before
    { date: "2024-01-03", monday: "2024-01-01" },
    { date: "2024-03-01", monday: "2024-02-26" }, // across a leap-year month end
    { date: "2021-01-01", monday: "2020-12-28" }, // across a year end
    { date: "1970-01-01", monday: "1969-12-29" }, // before day 0
  ])("$date → $monday", ({ date, monday }) => {
    expect(weekStart(dayNumber(date))).toBe(monday);
  });

  it("dayString inverts dayNumber", () => {
    expect(dayString(dayNumber("2023-07-15"))).toBe("2023-07-15");
  });
});
