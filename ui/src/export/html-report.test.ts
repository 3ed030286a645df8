// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { parseSvg, textsOf } from "@/test/parse-svg";
import { htmlReport } from "./html-report";
import { modelWithGit, modelWithoutGit, modelWithSpecialNames, SPECIAL } from "./report-fixtures";
import { REPORT_STYLES } from "./report-styles";

const parseHtml = (text: string) => new DOMParser().parseFromString(text, "text/html");
const texts = (root: ParentNode, selector: string) =>
  Array.from(root.querySelectorAll(selector), (el) => el.textContent);
const rows = (table: Element) =>
  Array.from(table.querySelectorAll("tr"), (tr) => Array.from(tr.children, (cell) => cell.textContent));
const chartTexts = (root: ParentNode) =>
  Array.from(root.querySelectorAll(".chart-card"), (card) => textsOf(parseSvg(card.innerHTML)));

describe("htmlReport", () => {
  it("lays out the overview: title, cards, tables and two charts", () => {
    const doc = parseHtml(htmlReport(modelWithGit()));
    expect(doc.title).toBe("my_app report");
    expect(doc.querySelector('meta[charset="utf-8"]')).not.toBeNull();
    expect(texts(doc, "h1")).toEqual(["my_app - Export Report"]);
    expect(texts(doc, "body > p.small")).toEqual(["Generated at 2024-05-06T12:34:56.789Z"]);
    const [overview] = doc.querySelectorAll("section");
    expect(texts(overview, ".card h4")).toEqual(["Total Files", "Total Lines", "Total Code", "Main Language"]);
    expect(texts(overview, ".card p")).toEqual(["1,234", "56,789", "45,000", "TypeScript"]);
    expect(texts(overview, "h3")).toEqual([
      "Global Statistics",
      "Code Language Distribution",
      "Code Line Distribution",
      "Languages Breakdown",
    ]);
    const [stats, languages, lines, breakdown] = overview.querySelectorAll("table");
    expect(rows(stats).slice(0, 2)).toEqual([
      ["Scope", "Total Files", "Total Lines", "Mean", "Median", "Std dev"],
      ["Total", "1,234", "56,789", "46.0", "30.5", "12.3"],
    ]);
    expect(rows(languages)).toEqual([
      ["Language", "Files", "Code Lines", "Share"],
      ["TypeScript", "800", "35,000", "87.5%"],
      ["Go", "200", "5,000", "12.5%"],
    ]);
    expect(rows(lines)[1]).toEqual(["True code", "40,000", "87.5%", "#2563EB"]);
    expect(lines.querySelector("td span")!.getAttribute("style")).toBe(
      "display:inline-block;width:10px;height:10px;border-radius:2px;margin-right:6px;background:#2563EB",
    );
    expect(rows(breakdown)[1]).toEqual(["TypeScript", "800", "40,000", "35,000", "3,000", "2,000"]);
    expect(chartTexts(overview)).toEqual([
      ["Code Languages Distribution", "TypeScript", "Go"],
      ["Code Line Distribution"],
    ]);
  });

  it("lays out the evolution cards and charts", () => {
    const [, evolution] = parseHtml(htmlReport(modelWithGit())).querySelectorAll("section");
    expect(texts(evolution, "h2")).toEqual(["Evolution"]);
    expect(texts(evolution, ".card h4")).toEqual([
      "Snapshots",
      "Active weeks / days",
      "Age (days)",
      "Cumulated +/-",
      "Peak LOC",
      "Biggest Bump",
      "Longest Streak",
      "Longest Inactivity",
    ]);
    expect(texts(evolution, ".card p")).toEqual(["3", "2 / 3", "60", "+1,500 / -200", "1,300", "1,000", "2", "58"]);
    const [loc, weekly] = Array.from(evolution.querySelectorAll(".chart-card"), (card) => parseSvg(card.innerHTML));
    expect(textsOf(loc)).toEqual(["Lines of Code Evolution"]);
    expect(loc.getElementsByTagName("circle")).toHaveLength(3);
    expect(textsOf(weekly)).toEqual(["Weekly Additions/Deletions (net)"]);
    expect(Array.from(weekly.getElementsByTagName("rect"), (r) => r.getAttribute("fill")).slice(1)).toEqual([
      "#10B981",
      "#EF4444",
    ]);
  });

  it("writes the main contributor banner, the share ring and the table, O'Brien escaped", () => {
    const source = htmlReport(modelWithGit());
    expect(source).toContain("O&apos;Brien");
    expect(source).not.toContain("O'Brien");
    const [, , contributors] = parseHtml(source).querySelectorAll("section");
    expect(texts(contributors, ".banner h3")).toEqual(["Main Contributor: Alice"]);
    expect(texts(contributors, ".banner p")).toEqual([
      "Name: Alice Name | Email: alice@example.com | Commits: 2 (66.7%) | Lines: 1,200 (12.5%)",
    ]);
    expect(chartTexts(contributors)).toEqual([["Contributor LOC Share", "Alice (12.5%)", "O'Brien (87.5%)"]]);
    expect(rows(contributors.querySelector("table")!)).toEqual([
      ["Contributor", "Commits", "Lines", "Lines/commit"],
      ["Alice", "2", "1,200", "600.0"],
      ["O'Brien", "1", "100", "100.0"],
    ]);
  });

  it("shows a project without git with an N/A banner, No data charts and empty tables", () => {
    const [, evolution, contributors] = parseHtml(htmlReport(modelWithoutGit())).querySelectorAll("section");
    expect(chartTexts(evolution)).toEqual([["No data"], ["No data"]]);
    expect(contributors.querySelector(".banner")!.innerHTML).toBe("<h3>Main Contributor: N/A</h3>");
    expect(chartTexts(contributors)).toEqual([["No data"]]);
    expect(rows(contributors.querySelector("table")!)).toEqual([["Contributor", "Commits", "Lines", "Lines/commit"]]);
  });

  it("escapes every text it places and stays well-formed XML", () => {
    const source = htmlReport(modelWithSpecialNames());
    const xml = new DOMParser().parseFromString(source, "application/xml");
    expect(xml.getElementsByTagName("parsererror")).toHaveLength(0);
    const doc = parseHtml(source);
    expect(doc.title).toBe(`[${SPECIAL}] report`);
    expect(texts(doc, ".card p")[3]).toBe(SPECIAL);
    expect(texts(doc, ".banner h3")).toEqual([`Main Contributor: [${SPECIAL}]`]);
    expect(texts(doc, "section:last-child td:first-child")).toContain(`[bot] ${SPECIAL}`);
  });

  it("writes characters XML cannot hold (a bell in a name) as U+FFFD", () => {
    const model = modelWithGit();
    const source = htmlReport({ ...model, projectName: "ring\u0007bell\u0000" });
    const xml = new DOMParser().parseFromString(source, "application/xml");
    expect(xml.getElementsByTagName("parsererror")).toHaveLength(0);
    expect(parseHtml(source).title).toBe("ring\uFFFDbell\uFFFD report");
  });

  it("carries the full style sheet with its print rules", () => {
    const doc = parseHtml(htmlReport(modelWithGit()));
    expect(texts(doc, "style")).toEqual([`\n${REPORT_STYLES}\n`]);
    for (const rule of [
      ":root{--bgA:#eef5ff;",
      "*{box-sizing:border-box}",
      "body{font-family:",
      ".card:nth-child(4n+4){border-top:3px solid #f59e0b}",
      ".chart-card svg{display:block;max-width:100%;height:auto}",
      "tbody tr:nth-child(even){background:#fbfdff}",
      "@media print{body{padding:0;background:#fff;font-size:16px}section,.chart-card,.card,.banner,table{page-break-inside:avoid}h2,h3{page-break-after:avoid}}",
    ]) {
      expect(REPORT_STYLES).toContain(rule);
    }
    expect(REPORT_STYLES.split("\n")).toHaveLength(30);
  });
});
