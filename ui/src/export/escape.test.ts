import { describe, expect, it } from "vitest";
import { escapeLatex, escapeXmlText } from "./escape";

describe("escapeXmlText", () => {
  it.each([
    { text: "O'Brien", expected: "O&apos;Brien" },
    { text: 'a & b < c > "d"', expected: "a &amp; b &lt; c &gt; &quot;d&quot;" },
    { text: "&amp;", expected: "&amp;amp;" },
    { text: "plain ünïcode ✓", expected: "plain ünïcode ✓" },
  ])("$text → $expected", ({ text, expected }) => {
    expect(escapeXmlText(text)).toBe(expected);
  });
});

describe("escapeLatex", () => {
  it.each([
    { text: "my_app", expected: "my\\_app" },
    { text: "12.5%", expected: "12.5\\%" },
    { text: "a & b # c $ d", expected: "a \\& b \\# c \\$ d" },
    { text: "{x}", expected: "\\{x\\}" },
    // The braces of the inserted command are not escaped again.
    { text: "C:\\dir", expected: "C:\\textbackslash{}dir" },
    { text: "\\{", expected: "\\textbackslash{}\\{" },
    { text: "x^2 ~home", expected: "x\\textasciicircum{}2 \\textasciitilde{}home" },
    { text: 'Zoë <dev> | "q"', expected: 'Zoë <dev> | "q"' },
  ])("$text → $expected", ({ text, expected }) => {
    expect(escapeLatex(text)).toBe(expected);
  });
});
