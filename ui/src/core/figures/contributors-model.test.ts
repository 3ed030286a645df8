import { describe, expect, it } from "vitest";
import type { ContributorStats } from "@/core/types";
import { CONTRIBUTOR_PALETTE, contributorsViewModel } from "./contributors-model";

const stats = (
  pseudo: string,
  lines: number,
  commits: number,
  extra: Partial<ContributorStats> = {},
): ContributorStats => ({
  key: pseudo.toLowerCase(),
  pseudo,
  name: pseudo,
  email: `${pseudo.toLowerCase()}@example.com`,
  commits,
  commit_percentage: 0,
  lines,
  line_percentage: 0,
  lines_per_commit: 0,
  first_commit_date: "2024-01-01",
  last_commit_date: "2024-02-01",
  ...extra,
});

const order = (...rows: ContributorStats[]) =>
  contributorsViewModel({ total_commits: 0, total_lines: 0, contributors: rows }).contributors.map((c) => c.pseudo);

describe("contributorsViewModel", () => {
  it.each([
    { name: "by lines, most first", rows: [stats("A", 100, 3), stats("B", 300, 1)], expected: ["B", "A"] },
    { name: "equal lines by commits", rows: [stats("A", 100, 1), stats("B", 100, 5)], expected: ["B", "A"] },
    {
      name: "equal lines and commits by pseudo",
      rows: [stats("Zoe", 10, 1), stats("Alice", 10, 1), stats("Bob", 10, 1)],
      expected: ["Alice", "Bob", "Zoe"],
    },
  ])("orders contributors $name", ({ rows, expected }) => {
    expect(order(...rows)).toEqual(expected);
  });

  it("names the main contributor, keeps the totals and colours slices by rank", () => {
    const rows = Array.from({ length: 12 }, (_, i) =>
      stats(`C${String(i).padStart(2, "0")}`, 1200 - i * 100, 1, { line_percentage: 12 - i }),
    );
    const model = contributorsViewModel({ total_commits: 12, total_lines: 6600, contributors: [...rows].reverse() });
    expect(model.totalCommits).toBe(12);
    expect(model.totalLines).toBe(6600);
    expect(model.mainContributor?.pseudo).toBe("C00");
    expect(model.pieSlices[0]).toEqual({ key: "c00", label: "C00", lines: 1200, percentage: 12, color: "#2563EB" });
    expect(model.pieSlices.map((s) => s.color)).toEqual([
      ...CONTRIBUTOR_PALETTE,
      CONTRIBUTOR_PALETTE[0],
      CONTRIBUTOR_PALETTE[1],
    ]);
  });

  it.each([
    { name: "no answer", answer: null, totalCommits: 0 },
    { name: "an answer without rows", answer: { total_commits: 3 }, totalCommits: 3 },
    { name: "a list instead of the record", answer: [stats("A", 1, 1)], totalCommits: 0 },
  ])("$name counts as no contributors", ({ answer, totalCommits }) => {
    expect(contributorsViewModel(answer)).toEqual({
      totalCommits,
      totalLines: 0,
      contributors: [],
      mainContributor: undefined,
      pieSlices: [],
    });
  });

  it("fills missing fields with empty texts and zeros", () => {
    const [row] = contributorsViewModel({ contributors: [{ pseudo: "Ann", lines: "12" }] }).contributors;
    expect(row).toEqual({
      key: "",
      pseudo: "Ann",
      name: "",
      email: "",
      commits: 0,
      commit_percentage: 0,
      lines: 0,
      line_percentage: 0,
      lines_per_commit: 0,
      first_commit_date: "",
      last_commit_date: "",
    });
  });
});
