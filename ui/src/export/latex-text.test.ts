import { describe, expect, it } from "vitest";
import { escapeLatex } from "./latex-text";
import { NAMES_BY_SCRIPT } from "./report-fixtures";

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
    // A control character is kept as its code point: bare, a form feed or a blank line would end the table row.
    { text: "a\u0007b\n\nc", expected: "a\\texttt{U+0007}b\\texttt{U+000A}\\texttt{U+000A}c" },
  ])("$text → $expected", ({ text, expected }) => {
    expect(escapeLatex(text)).toBe(expected);
  });
});

describe("escapeLatex by script", () => {
  it.each(NAMES_BY_SCRIPT)("$script: $name", ({ name, latex }) => {
    expect(escapeLatex(name)).toBe(latex);
  });
});
