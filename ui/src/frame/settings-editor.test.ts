import { describe, expect, it } from "vitest";
import { toScanSettings } from "@/core/scan-settings";
import { expressionsText, isSettingsChanged, parseExpressions } from "./settings-editor";

describe("parseExpressions", () => {
  it.each([
    { text: "", list: [] },
    { text: "dist\n*.lock\n", list: ["dist", "*.lock"] },
    { text: "  dist  \n\n   \n!src/generated\r\ndist", list: ["dist", "!src/generated", "dist"] },
  ])("$text", ({ text, list }) => {
    expect(parseExpressions(text)).toEqual(list);
  });
});

describe("isSettingsChanged", () => {
  const loaded = { excluded_expressions: ["dist", "*.lock"], follow_symlinks: false };
  const text = expressionsText(loaded.excluded_expressions);
  it.each([
    { name: "unchanged", text, follow: false, changed: false },
    { name: "a trailing blank line", text: `${text}\n\n`, follow: false, changed: false },
    { name: "spaces around an entry", text: "  dist \n*.lock   ", follow: false, changed: false },
    { name: "a new entry", text: `${text}\nbuild`, follow: false, changed: true },
    { name: "reordered entries", text: "*.lock\ndist", follow: false, changed: true },
    { name: "a removed entry", text: "dist", follow: false, changed: true },
    { name: "a duplicated entry", text: `${text}\ndist`, follow: false, changed: true },
    { name: "the checkbox ticked", text, follow: true, changed: true },
  ])("$name → $changed", ({ text, follow, changed }) => {
    expect(isSettingsChanged(loaded, text, follow)).toBe(changed);
  });

  it("compares against the loaded list after the same trimming", () => {
    expect(isSettingsChanged({ excluded_expressions: [" dist ", ""], follow_symlinks: true }, "dist", true)).toBe(
      false,
    );
  });
});

describe("toScanSettings", () => {
  it.each([
    {
      answer: { excluded_expressions: ["a", 3, "b"], follow_symlinks: true },
      expected: { excluded_expressions: ["a", "b"], follow_symlinks: true },
    },
    { answer: { follow_symlinks: "yes" }, expected: { excluded_expressions: [], follow_symlinks: false } },
    { answer: null, expected: { excluded_expressions: [], follow_symlinks: false } },
  ])("$answer", ({ answer, expected }) => {
    expect(toScanSettings(answer)).toEqual(expected);
  });
});
