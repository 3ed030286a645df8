import { describe, expect, it } from "vitest";
import { languageRingOption, projectBarsOption } from "./chart-options";

type Formatter = (arg: unknown) => string;
const get = (option: unknown, path: string): any => path.split(".").reduce((v: any, k) => v?.[k], option);

describe("languageRingOption", () => {
  const option = languageRingOption([
    { name: "TypeScript", value: 12345, color: "#3178c6" },
    { name: "<b>Odd</b>", value: 5, color: "#EC4899" },
  ]);

  it("draws a ring of the rows in their colours with the legend at the right", () => {
    expect(get(option, "series.0")).toMatchObject({
      type: "pie",
      radius: [72, 128],
      center: ["45%", "50%"],
      padAngle: 2,
      data: [
        { name: "TypeScript", value: 12345, itemStyle: { color: "#3178c6" } },
        { name: "<b>Odd</b>", value: 5, itemStyle: { color: "#EC4899" } },
      ],
    });
    expect(get(option, "legend")).toMatchObject({ orient: "vertical", right: 8, top: "middle" });
  });

  it("shows the language, its lines and share in the tooltip, as text", () => {
    const format = get(option, "tooltip.formatter") as Formatter;
    expect(format({ name: "TypeScript", value: 12345, percent: 99.96, marker: "" })).toBe(
      "TypeScript: <b>12,345</b> lines (100.0%)",
    );
    expect(format({ name: "<b>Odd</b>", value: 5, percent: 0.04 })).toBe(
      "&lt;b&gt;Odd&lt;/b&gt;: <b>5</b> lines (0.0%)",
    );
  });
});

describe("projectBarsOption", () => {
  const rows = [
    { name: "A project name of thirty chars", shortName: "A project name of t...", totalLines: 1234567 },
    { name: "web & <api>", shortName: "web & <api>", totalLines: 10 },
  ];
  const option = projectBarsOption(rows);

  it("puts the short names on the axis, turned and in the axis colour, and blue rounded bars", () => {
    expect(get(option, "xAxis.data")).toEqual(["A project name of t...", "web & <api>"]);
    expect(get(option, "xAxis.axisLabel")).toMatchObject({ interval: 0, rotate: 20, color: "#64748b" });
    expect(get(option, "series.0")).toMatchObject({
      type: "bar",
      data: [1234567, 10],
      itemStyle: { color: "#2563eb", borderRadius: [8, 8, 0, 0] },
    });
    expect(get(option, "grid")).toMatchObject({ top: 12, right: 18, bottom: 62, left: 4 });
    expect(get(option, "yAxis.splitLine.lineStyle")).toEqual({ type: "dashed", color: "#e2e8f0" });
  });

  it("names the full project in the tooltip, as text", () => {
    const format = get(option, "tooltip.formatter") as Formatter;
    expect(format([{ dataIndex: 0, marker: "" }])).toBe(
      "A project name of thirty chars<br/>Total lines: <b>1,234,567</b>",
    );
    expect(format([{ dataIndex: 1, marker: "" }])).toBe("web &amp; &lt;api&gt;<br/>Total lines: <b>10</b>");
    expect(format([])).toBe("");
  });
});
