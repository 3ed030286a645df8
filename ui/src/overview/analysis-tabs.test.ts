import { describe, expect, it } from "vitest";
import { GIT_REQUIRED, tabAvailability, TWO_CONTRIBUTORS_REQUIRED, usableTab, type TabId } from "./analysis-tabs";

describe("tabAvailability", () => {
  it.each([
    { name: "no git history", hasGit: false, count: 5, evolution: GIT_REQUIRED, contributors: GIT_REQUIRED },
    {
      name: "git, count not known (0)",
      hasGit: true,
      count: 0,
      evolution: null,
      contributors: TWO_CONTRIBUTORS_REQUIRED,
    },
    { name: "git, one author", hasGit: true, count: 1, evolution: null, contributors: TWO_CONTRIBUTORS_REQUIRED },
    { name: "git, two authors", hasGit: true, count: 2, evolution: null, contributors: null },
  ])("$name", ({ hasGit, count, evolution, contributors }) => {
    expect(tabAvailability(hasGit, count)).toEqual({ overview: null, evolution, contributors });
  });
});

describe("usableTab", () => {
  it.each<[TabId, boolean, number, TabId]>([
    ["contributors", true, 3, "contributors"],
    ["contributors", true, 1, "overview"],
    ["evolution", false, 0, "overview"],
    ["evolution", true, 1, "evolution"],
    ["overview", false, 0, "overview"],
  ])("%s with git %s and %d contributors → %s", (chosen, hasGit, count, shown) => {
    expect(usableTab(chosen, tabAvailability(hasGit, count))).toBe(shown);
  });
});
