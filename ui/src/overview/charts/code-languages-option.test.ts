import { describe, expect, it } from "vitest";
import { codeLanguagesOption, sliceLabel, sliceTooltip } from "./code-languages-option";

const slices = [
  { name: "Go", value: 4200, color: "#00ADD8" },
  { name: "Rust", value: 5800, color: "#DEA584" },
];

describe("codeLanguagesOption", () => {
  const option = codeLanguagesOption(slices);
  const series = (option.series as Record<string, any>[])[0];

  it("draws a full pie of radius 95 without label lines, one slice per language in its colour", () => {
    expect(series.type).toBe("pie");
    expect(series.radius).toBe(95);
    expect(series.labelLine.show).toBe(false);
    expect(series.data).toEqual([
      { name: "Go", value: 4200, itemStyle: { color: "#00ADD8" } },
      { name: "Rust", value: 5800, itemStyle: { color: "#DEA584" } },
    ]);
  });

  it.each([
    { percent: 42, label: "Go (42%)" },
    { percent: 41.6, label: "Go (42%)" },
    { percent: 0.4, label: "Go (0%)" },
    { percent: 100, label: "Go (100%)" },
  ])("labels a share of $percent as $label", ({ percent, label }) => {
    expect(sliceLabel({ name: "Go", value: 1, percent })).toBe(label);
    expect(series.label.formatter({ name: "Go", value: 1, percent })).toBe(label);
  });

  it("shows the grouped value in the tooltip, the name as text", () => {
    expect(sliceTooltip({ name: "Go", value: 1234567 })).toBe("Go: <b>1,234,567</b>");
    expect(sliceTooltip({ name: "<C&C>", value: 3, marker: "• " })).toBe("• &lt;C&amp;C&gt;: <b>3</b>");
    expect((option.tooltip as { trigger: string }).trigger).toBe("item");
  });
});
