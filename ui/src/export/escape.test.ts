import { describe, expect, it } from "vitest";
import { escapeXmlText } from "./escape";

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
