// Scan answers for tests that compare figures read off the columns with the same
// figures computed from one record per file.
import { generatedAnswer } from "./generated-answer";

/** Answers as the scan command gives them: none, small, odd values, and 200,000 files. */
export const SCAN_ANSWERS: { name: string; answer: unknown }[] = [
  { name: "no answer", answer: null },
  { name: "no files", answer: [] },
  {
    name: "a small project",
    answer: [
      { path: "/Home/Dev/App/src/Main.go", language: "Go", lines: 600, comments: 50, blank: 20 },
      { path: "/Home/Dev/App/src/util.go", language: "Go", lines: 12, comments: 1, blank: 1 },
      { path: "/Home/Dev/App/config/settings.JSON", language: "JSON", lines: 1001 },
      { path: "/Home/Dev/App/README.md", language: "Markdown", lines: 40, blank: 10 },
      { path: "/Home/Dev/App/src/api.ts", language: "TypeScript", lines: 120, comments: 30, blank: 12 },
    ],
  },
  {
    name: "counts read as 0 or clamped, equal totals, odd names",
    answer: [
      { path: "b", language: "C", lines: 4, comments: 3, blank: 3 },
      { path: "c", language: "C" },
      { path: "d", language: "Go", lines: "12", comments: null, blank: true },
      { path: "e", language: "Go", lines: 4.5, comments: 0.5, blank: 1 },
      { path: "F/İstanbul/😀.md", language: "constructor", lines: 4 },
      { path: "", language: "__proto__", lines: 4 },
      { path: 42, language: 7, lines: 2 },
      "not a row",
      { lines: 1 },
    ],
  },
  { name: "a generated project of 200,000 files", answer: generatedAnswer(200_000) },
];
