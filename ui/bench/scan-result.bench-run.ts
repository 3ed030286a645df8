// How long the page takes to build a ScanResult of 200,000 files (goal: under 300 ms).
// The reference is the least any summary must do: one pass over the rows plus a
// numeric sort of the totals for the median, measured in the same run.
import { expect, it } from "vitest";
import { summarizeScan, toScanFile } from "@/core/scan-model";
import type { FileStats } from "@/core/types";
import { measure, printRows } from "./measure";

const FILES = 200_000;
const LANGUAGES = ["TypeScript", "C++", "Markdown", "JSON", "YAML", "Python", "Rust", "Go", "CSS", "HTML"];

function makeAnswer(): FileStats[] {
  const rows: FileStats[] = [];
  for (let i = 0; i < FILES; i++) {
    const lines = (i * 7919) % 2000;
    rows.push({
      language: LANGUAGES[i % LANGUAGES.length],
      lines,
      comments: lines % 97,
      blank: lines % 53,
      path: `/work/project/src/module${i % 500}/file${i}.ts`,
    });
  }
  return rows;
}

it("ScanResult of 200,000 files", () => {
  const answer = makeAnswer();
  const text = JSON.stringify(answer);

  const reference = measure(() => {
    const totals = new Float64Array(answer.length);
    let sum = 0;
    for (let i = 0; i < answer.length; i++) {
      const lines = answer[i].lines as number;
      totals[i] = lines;
      sum += lines;
    }
    totals.sort();
    return sum;
  });
  const build = measure(() => summarizeScan(answer.map(toScanFile), 0));
  const parse = measure(() => JSON.parse(text));

  printRows("ScanResult (200,000 files)", [
    { name: "reference: one pass + sort of totals", ms: reference, reference },
    { name: "ScanResult from the decoded answer", ms: build, reference, budget: 300 },
    { name: "decode the answer text (JSON.parse, bridge)", ms: parse, reference },
    { name: "decode + ScanResult", ms: parse + build, reference, budget: 300 },
  ]);
  expect(summarizeScan(answer.map(toScanFile), 0).total_files).toBe(FILES);
});
