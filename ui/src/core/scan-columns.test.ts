import { describe, expect, it } from "vitest";
import { decodeScanAnswer, scanFilesOf } from "./scan-columns";
import { decodeScanText } from "./scan-decoder";
import { runScan, runScanFromText, type ScanResult } from "./scan-model";
import { generatedAnswer } from "@/test/generated-answer";

const withoutDuration = (result: ScanResult) => JSON.stringify({ ...result, duration_ms: 0 });

describe("scan answers decoded into columns give the same scan as the decoded rows", () => {
  it.each([
    { name: "an empty answer text", text: "" },
    { name: "null", text: "null" },
    { name: "an empty list", text: "[]" },
    { name: "an object instead of a list", text: '{"path": "a"}' },
    {
      name: "the counts the rows read as 0 or clamp",
      text: JSON.stringify([
        { path: "a.ts", language: "TypeScript", lines: 10, comments: 2, blank: 3 },
        { path: "b", language: "C", lines: 4, comments: 3, blank: 3 },
        { path: "c", language: "C" },
        { path: "d", language: "C", lines: "12", comments: null, blank: true },
        { path: "e", language: "C", lines: -5, comments: 0.5, blank: 2 ** 53 },
      ]),
    },
    {
      name: "texts that are missing, numbers or odd",
      text: JSON.stringify([
        { lines: 1 },
        { path: 42, language: 7, lines: 2 },
        { path: "/p/\u0000/İstanbul/😀.md", language: "constructor", lines: 3 },
        { path: "", language: "__proto__", lines: 4 },
        { path: "x", language: "toString", lines: 5, extra: { nested: [1, 2] } },
      ]),
    },
    { name: "2,000 files of a generated project", text: JSON.stringify(generatedAnswer(2000)) },
  ])("$name", async ({ text }) => {
    const fromRows = await runScan("/p", async () => (text === "" ? null : JSON.parse(text)));
    const fromColumns = await runScanFromText(
      "/p",
      async () => text,
      async (answer) => decodeScanAnswer(answer),
    );
    expect(withoutDuration(fromColumns)).toBe(withoutDuration(fromRows));
  });

  it("keeps each language once in the name table and every path whole", () => {
    const answer = generatedAnswer(300);
    const columns = decodeScanAnswer(JSON.stringify(answer));
    expect(columns.count).toBe(300);
    expect(columns.languages).toHaveLength(11);
    expect(columns.pathStarts.at(-1)).toBe(columns.paths.length);
    expect(scanFilesOf(columns).map((file) => file.path)).toEqual(answer.map((row) => row.path));
  });

  it("passes on an answer that is not JSON, and a failing scan", async () => {
    await expect(decodeScanText("[{")).rejects.toThrow(SyntaxError);
    await expect(runScanFromText("/p", () => Promise.reject(new Error("gone")))).rejects.toThrow("gone");
  });
});
