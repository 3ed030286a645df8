import { describe, expect, it } from "vitest";
import { filesContaining, lowerPathAt, pathContains, pathIndex } from "./path-search";
import { scanOf } from "@/test/scan-fixtures";

// The third path either grows when lower-cased (İ becomes two code units: each
// path is then lower-cased on its own) or not (the joined paths at once).
describe.each([
  { third: "/p/İstanbul/ab.md", lower: "/p/i\u0307stanbul/ab.md" },
  { third: "/p/Ankara/AB.md", lower: "/p/ankara/ab.md" },
])("filesContaining, third path $third", ({ third, lower }) => {
  const scan = scanOf([
    ["/P/Src/Main.go", "Go", 1],
    ["/p/src/main_test.go", "Go", 1],
    [third, "Markdown", 1],
    ["/p/docs/main.md", "Markdown", 1],
    ["/p/a\nb.md", "Markdown", 1],
  ]);
  const index = pathIndex(scan);

  it.each([
    { query: "main", files: [0, 1, 3] },
    { query: "/p/src/", files: [0, 1] },
    { query: "go", files: [0, 1] },
    // A path whose lower-case form is longer than the path still finds what follows it.
    { query: "ab.md", files: [2] },
    { query: "/p/", files: [0, 1, 2, 3, 4] },
    // Several hits in one path list the file once.
    { query: "/", files: [0, 1, 2, 3, 4] },
    // A match never spans two paths.
    { query: "go\0/p", files: [] },
    { query: "go/p", files: [] },
    { query: "main.go/p/src", files: [] },
    { query: "md/p/", files: [] },
    { query: "a\nb", files: [4] },
    { query: "zzz", files: [] },
  ])("$query → files $files", ({ query, files }) => {
    expect(filesContaining(index, query)).toEqual(files);
    // The one-file check agrees with the search over all paths.
    expect([0, 1, 2, 3, 4].filter((file) => pathContains(index, file, query))).toEqual(files);
  });

  it("keeps one index per scan", () => {
    expect(pathIndex(scan)).toBe(index);
    expect(lowerPathAt(index, 0)).toBe("/p/src/main.go");
    expect(lowerPathAt(index, 2)).toBe(lower);
    expect(index.starts).toHaveLength(6);
  });
});
