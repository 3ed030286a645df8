// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { htmlReport } from "./html-report";
import { layoutSize, mountReport, rerootReportStyles } from "./pdf-layout";
import { modelWithGit } from "./report-fixtures";

afterEach(() => document.body.replaceChildren());

describe("the report's styles on the off-screen box", () => {
  it.each([
    ["body{padding:28px}", ".pdf-export-root{padding:28px}"],
    [":root{--primary:#2563eb}", ".pdf-export-root{--primary:#2563eb}"],
    ["*{box-sizing:border-box}", ".pdf-export-root, .pdf-export-root *{box-sizing:border-box}"],
    ["th, td{padding:10px 12px}", ".pdf-export-root th,.pdf-export-root td{padding:10px 12px}"],
    [
      ".card:nth-child(4n+1){border-top:3px solid var(--primary)}",
      ".pdf-export-root .card:nth-child(4n+1){border-top:3px solid var(--primary)}",
    ],
    [
      "@media print{body{padding:0}section,.card{page-break-inside:avoid}}",
      "@media print{.pdf-export-root{padding:0}.pdf-export-root section,.pdf-export-root .card{page-break-inside:avoid}}",
    ],
    // Only the whole word: a class that merely contains it stays as written.
    [".tbody-x{margin:0}\nbody h1{margin:0}", ".pdf-export-root .tbody-x{margin:0}\n.pdf-export-root h1{margin:0}"],
  ])("%s", (css, rerooted) => {
    expect(rerootReportStyles(css)).toBe(rerooted);
  });
});

describe("mounting the report off screen", () => {
  it("puts the re-rooted sheet and the report's body into a fixed 1200 px white box behind the page", () => {
    const report = htmlReport(modelWithGit());
    const box = mountReport(report);
    expect(box.parentElement).toBe(document.body);
    const style = box.style;
    expect([style.position, style.left, style.top, style.zIndex, style.pointerEvents]).toEqual([
      "fixed",
      "0px",
      "0px",
      "-1",
      "none",
    ]);
    expect([style.width, style.maxWidth, style.padding, style.margin]).toEqual(["1200px", "1200px", "0px", "0px"]);
    expect(style.background).toMatch(/#ffffff|rgb\(255, 255, 255\)/);

    const [sheet, root] = Array.from(box.children);
    expect(sheet.tagName).toBe("STYLE");
    expect(sheet.textContent).not.toMatch(/\bbody\b/);
    expect(sheet.textContent).toContain(".pdf-export-root{font-family:");
    expect(root.className).toBe("pdf-export-root");
    expect(root.querySelector("h1")?.textContent).toBe(
      new DOMParser().parseFromString(report, "text/html").querySelector("h1")?.textContent,
    );
    expect(root.querySelectorAll("section")).toHaveLength(3);
    expect(root.querySelectorAll("svg").length).toBeGreaterThan(0);
    expect(root.querySelector("style")).toBeNull();
  });

  it("measures the larger of the scroll and client sizes", () => {
    const box = document.createElement("div");
    Object.defineProperties(box, {
      scrollWidth: { value: 1200 },
      clientWidth: { value: 1180 },
      scrollHeight: { value: 900 },
      clientHeight: { value: 950 },
    });
    expect(layoutSize(box)).toEqual({ width: 1200, height: 950 });
  });
});
