import { describe, expect, it } from "vitest";
import { latexPicture, latexReport, latexTable, thinPairs } from "./latex-report";
import { modelWithGit, modelWithoutGit, modelWithSpecialNames } from "./report-fixtures";

const EMPTY_TABLE = (spec: string, headers: string, columns: number) => [
  `\\begin{longtable}{${spec}}`,
  "\\toprule",
  `${headers} \\\\`,
  "\\midrule",
  "\\endfirsthead",
  "\\toprule",
  `${headers} \\\\`,
  "\\midrule",
  "\\endhead",
  `\\multicolumn{${columns}}{c}{No data} \\\\`,
  "\\bottomrule",
  "\\end{longtable}",
];

const EMPTY_PICTURE = (title: string, x: string, y: string, style: string) => [
  "\\begin{tikzpicture}",
  `\\begin{axis}[width=\\linewidth,height=6cm,title={${title}},xlabel={${x}},ylabel={${y}}]`,
  `\\addplot[${style}] coordinates {(0,0)};`,
  "\\end{axis}",
  "\\end{tikzpicture}",
];

describe("latexReport", () => {
  it("writes a project without git line by line: No data tables and (0,0) pictures", () => {
    const lines = latexReport(modelWithoutGit()).split("\n");
    const evolutionAt = lines.indexOf("\\subsection*{Evolution}");
    expect(lines.slice(0, 22)).toEqual([
      "\\documentclass{article}",
      "\\usepackage[T1]{fontenc}",
      "\\usepackage[LGR,T2A,T1]{fontenc}",
      "\\usepackage[utf8]{inputenc}",
      "\\usepackage[margin=1in]{geometry}",
      "\\usepackage{booktabs}",
      "\\usepackage{longtable}",
      "\\usepackage{pgfplots}",
      "\\pgfplotsset{compat=1.18}",
      "\\begin{document}",
      "\\section*{My App - Visual Export}",
      "Generated at: 2024-05-06T12:34:56.789Z",
      "",
      "\\subsection*{Overview}",
      "\\begin{itemize}",
      "\\item Total files: 1234",
      "\\item Total lines: 56789",
      "\\item Total code: 45000.4",
      "\\item Main language: TypeScript",
      "\\end{itemize}",
      "",
      "\\subsubsection*{Global Statistics}",
    ]);
    expect(lines.slice(evolutionAt)).toEqual([
      "\\subsection*{Evolution}",
      "\\begin{longtable}{lr}",
      "\\toprule",
      "Metric & Value \\\\",
      "\\midrule",
      "\\endfirsthead",
      "\\toprule",
      "Metric & Value \\\\",
      "\\midrule",
      "\\endhead",
      "Snapshots & 0 \\\\",
      "Active weeks & 0 \\\\",
      "Active days & 0 \\\\",
      "Age (days) & 0 \\\\",
      "Cumulated additions & 0 \\\\",
      "Cumulated deletions & 0 \\\\",
      "Peak LOC & 0 \\\\",
      "Biggest bump & 0 \\\\",
      "Longest streak (days) & 0 \\\\",
      "Longest inactivity (days) & 0 \\\\",
      "\\bottomrule",
      "\\end{longtable}",
      "",
      "\\subsubsection*{Weekly Changes}",
      ...EMPTY_TABLE("lrrr", "Week & Additions & Deletions & Net", 4),
      "",
      "\\subsubsection*{Daily Changes (last 30 points)}",
      ...EMPTY_TABLE("lrr", "Date & Additions & Deletions", 3),
      "",
      "\\subsubsection*{Evolution Charts}",
      ...EMPTY_PICTURE("Lines of Code Evolution", "Snapshot", "LOC", "color=blue,mark=*"),
      "",
      ...EMPTY_PICTURE("Weekly Net Changes", "Week rank", "Net lines", "ybar,fill=teal"),
      "",
      "\\subsection*{Contributors}",
      "\\begin{longtable}{lr}",
      "\\toprule",
      "Metric & Value \\\\",
      "\\midrule",
      "\\endfirsthead",
      "\\toprule",
      "Metric & Value \\\\",
      "\\midrule",
      "\\endhead",
      "Total commits & 0 \\\\",
      "Total lines & 0 \\\\",
      "Contributors & 0 \\\\",
      "\\bottomrule",
      "\\end{longtable}",
      "",
      "\\subsubsection*{Contributors Table}",
      ...EMPTY_TABLE(
        "lrrrrlll",
        "Contributor & Commits & Commit \\% & Lines & Line \\% & Lines/commit & First commit & Last commit",
        8,
      ),
      "",
      ...EMPTY_PICTURE("Contributor LOC Share (Top 10)", "Contributor Rank", "Lines", "ybar,fill=teal"),
      "\\end{document}",
    ]);
  });

  it("writes the overview tables with rounded counts, 1dp statistics and escaped shares", () => {
    const text = latexReport(modelWithGit());
    expect(text).toContain("\\section*{my\\_app - Visual Export}");
    expect(text).toContain("Total & 1234 & 56789 & 46.0 & 30.5 & 12.3 \\\\");
    expect(text).toContain("TypeScript & 800 & 35000 & 87.5\\% \\\\");
    expect(text).toContain("True code & 40000 & 87.5\\% & \\#2563EB \\\\");
    expect(text).toContain("TypeScript & 800 & 40000 & 35000 & 3000 & 2000 \\\\");
    expect(text).toContain(
      "\\begin{longtable}{lrrrrr}\n\\toprule\nScope & Total files & Total lines & Mean & Median & Std dev \\\\",
    );
  });

  it("writes the history: weekly and daily rows, pictures with their pairs, the main contributor", () => {
    const lines = latexReport(modelWithGit()).split("\n");
    expect(lines).toEqual(
      expect.arrayContaining([
        "2024-01-01 & 1200 & 0 & 1200 \\\\",
        "2024-02-26 & 300 & 400 & -100 \\\\",
        "2024-03-01 & 300 & 400 \\\\",
      ]),
    );
    expect(lines).toContain("\\addplot[color=blue,mark=*] coordinates {(1,1000) (2,1200) (3,1300)};");
    expect(lines).toContain("\\addplot[ybar,fill=teal] coordinates {(1,1200) (2,-100)};");
    expect(lines).toContain("\\addplot[ybar,fill=teal] coordinates {(1,1200) (2,100)};");
    const mainAt = lines.indexOf("\\subsubsection*{Main Contributor}");
    expect(lines.slice(mainAt + 1, mainAt + 13)).toEqual([
      "\\begin{longtable}{lllrrrr}",
      "\\toprule",
      "Pseudo & Name & Email & Commits & Commit \\% & Lines & Line \\% \\\\",
      "\\midrule",
      "\\endfirsthead",
      "\\toprule",
      "Pseudo & Name & Email & Commits & Commit \\% & Lines & Line \\% \\\\",
      "\\midrule",
      "\\endhead",
      "Alice & Alice Name & alice@example.com & 2 & 66.7\\% & 1200 & 12.5\\% \\\\",
      "\\bottomrule",
      "\\end{longtable}",
    ]);
    expect(lines).toContain("O'Brien & 1 & 33.3\\% & 100 & 87.5\\% & 100.0 & 2024-01-01 & 2024-03-01 \\\\");
    expect(lines.at(-2)).toBe("\\end{tikzpicture}");
  });

  it("writes N/A for a main contributor without email and keeps the last 30 days", () => {
    const model = modelWithGit();
    const [alice, obrien] = model.visual.contributors.contributors;
    model.visual.contributors.mainContributor = { ...alice, email: "" };
    model.visual.contributors.contributors = [obrien];
    model.visual.evolution.dailyChanges = Array.from({ length: 40 }, (_, k) => ({
      date: `d${k}`,
      additions: k,
      deletions: 0,
    }));
    const lines = latexReport(model).split("\n");
    expect(lines).toContain("Alice & Alice Name & N/A & 2 & 66.7\\% & 1200 & 12.5\\% \\\\");
    const days = lines.filter((line) => /^d\d+ & /.test(line));
    expect(days).toHaveLength(30);
    expect(days[0]).toBe("d10 & 10 & 0 \\\\");
  });

  it("escapes every special character and guards a row opening with [", () => {
    const lines = latexReport(modelWithSpecialNames()).split("\n");
    const special =
      "\\textbackslash{} \\_ \\% \\& \\# \\$ \\{ \\} \\textasciicircum{} \\textasciitilde{} < > \" ' | [x] * ` Zoë";
    expect(lines).toContain(`\\section*{[${special}] - Visual Export}`);
    expect(lines).toContain(`\\item Main language: ${special}`);
    expect(lines.some((line) => line.startsWith(`{}[${special}] & 10 & `))).toBe(true);
    expect(lines.some((line) => line.startsWith(`{}[bot] ${special} & 10 & `))).toBe(true);
  });
});

describe("latex building blocks", () => {
  it("writes a table's rows and its empty form", () => {
    expect(latexTable("lr", ["A_b", "C"], [["x", "1"]]).slice(9, 10)).toEqual(["x & 1 \\\\"]);
    expect(latexTable("lr", ["A_b", "C"], [])).toEqual(EMPTY_TABLE("lr", "A\\_b & C", 2));
  });

  it.each([
    { length: 0, kept: 0 },
    { length: 1000, kept: 1000 },
    { length: 20000, kept: 1000 },
  ])("keeps at most 1000 of $length pairs, the first and last included", ({ length, kept }) => {
    const pairs = Array.from({ length }, (_, k) => [k + 1, k * 2] as [number, number]);
    const thinned = thinPairs(pairs);
    expect(thinned).toHaveLength(kept);
    if (length) expect([thinned[0], thinned.at(-1)]).toEqual([pairs[0], pairs.at(-1)]);
    expect(new Set(thinned).size).toBe(kept);
    const line = latexPicture("T", "x", "y", "s", pairs)[2];
    expect(line.length).toBeLessThan(200000);
  });
});
