import { describe, expect, it } from "vitest";
import { count, percent, text, writeTable, type Cell, type Column } from "./columns";
import { CONTRIBUTOR_COLUMNS } from "./contributor-columns";
import { viewCellText } from "./view-cells";

interface Row {
  name: string;
  files: number;
  share: number;
}

const COLUMNS: readonly Column<Row>[] = [
  { id: "name", header: "Name", headers: { view: "Project" }, align: "left", cell: (r) => text(r.name) },
  { id: "files", header: "Files", align: "right", aligns: { latex: "left" }, cell: (r) => count(r.files) },
  { id: "share", header: "Share", align: "right", shownIn: ["markdown"], cell: (r) => percent(r.share) },
];

const plain = (cell: Cell): string => (cell.kind === "text" ? cell.text : String(cell.value));

describe("writeTable", () => {
  const rows = [{ name: "a|b", files: 3, share: 12.5 }];
  it.each([
    ["view", ["Project", "Files"], ["left", "right"], [["a|b", "3"]]],
    ["html", ["Name", "Files"], ["left", "right"], [["a|b", "3"]]],
    ["markdown", ["Name", "Files", "Share"], ["left", "right", "right"], [["a|b", "3", "12.5"]]],
    ["latex", ["Name", "Files"], ["left", "left"], [["a|b", "3"]]],
  ] as const)("%s: its headers, alignments and columns", (format, headers, aligns, cells) => {
    expect(writeTable(COLUMNS, rows, format, plain)).toEqual({ headers, aligns, rows: cells });
  });
});

describe("the contributors column list", () => {
  it("shows four columns on screen and eight in the Markdown and LaTeX reports", () => {
    const row = {
      pseudo: "ann",
      name: "Ann",
      email: "",
      commits: 3,
      commit_percentage: 60,
      lines: -4,
      line_percentage: 0,
      lines_per_commit: 1234.56,
      first_commit_date: "2024-01-01",
      last_commit_date: "2024-02-01",
    };
    expect(writeTable(CONTRIBUTOR_COLUMNS, [row], "view", viewCellText)).toEqual({
      headers: ["Contributor", "Commits", "Lines", "Lines / commit"],
      aligns: ["left", "right", "right", "right"],
      // Counts never show below zero on screen; the ratio is not grouped.
      rows: [["ann", "3", "0", "1234.6"]],
    });
    expect(writeTable(CONTRIBUTOR_COLUMNS, [row], "latex", viewCellText).aligns.join("")).toBe(
      ["left", "right", "right", "right", "right", "left", "left", "left"].join(""),
    );
  });
});
