// The reports opened by the tools people use: pdflatex compiles the LaTeX report,
// xmllint reads the HTML report and every chart, and the Markdown's images decode
// back to the charts. The set-up script installs these tools; a missing one fails.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { htmlReport } from "./html-report";
import { latexReport } from "./latex-report";
import { markdownReport } from "./markdown-report";
import {
  codeLanguagesChart,
  codeLinesChart,
  contributorShareChart,
  locEvolutionChart,
  weeklyNetChart,
} from "./report-charts";
import { modelWithGit, modelWithoutGit, modelWithSpecialNames } from "./report-fixtures";
import type { ReportModel } from "./report-model";

const dir = mkdtempSync(join(tmpdir(), "tallyra-reports-"));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

function run(command: string, args: string[], cwd = dir) {
  const result = spawnSync(command, args, { cwd, encoding: "utf8", timeout: 300_000, maxBuffer: 1 << 28 });
  if (result.error) throw result.error;
  return { status: result.status, output: `${result.stdout}${result.stderr}` };
}

/** A long history: 20,000 snapshots over 600 weeks. */
function modelWithLongHistory(): ReportModel {
  const model = modelWithGit();
  const evolution = model.visual.evolution;
  evolution.locPoints = Array.from({ length: 20000 }, (_, k) => ({ label: `#${k + 1}`, totalLoc: 1000 + k * 37 }));
  evolution.weeklyChanges = Array.from({ length: 600 }, (_, k) => ({
    week: `w${k}`,
    additions: (k * 7919) % 2000,
    deletions: 900,
  }));
  return model;
}

const models: [name: string, model: () => ReportModel][] = [
  ["with-git", modelWithLongHistory],
  ["without-git", modelWithoutGit],
  ["special-names", modelWithSpecialNames],
];

describe("reports in the tools people use", () => {
  it.each(models)(
    "pdflatex compiles the LaTeX report of the %s project",
    (name, model) => {
      writeFileSync(join(dir, `${name}.tex`), latexReport(model()));
      const { status, output } = run("pdflatex", ["-interaction=nonstopmode", "-halt-on-error", `${name}.tex`]);
      expect(
        output.split("\n").filter((line) => line.startsWith("!")),
        output.slice(-3000),
      ).toEqual([]);
      expect(status).toBe(0);
      const info = run("pdfinfo", [`${name}.pdf`]);
      expect(info.status).toBe(0);
      expect(Number(/Pages:\s+(\d+)/.exec(info.output)?.[1])).toBeGreaterThanOrEqual(2);
    },
    600_000,
  );

  it.each(models)(
    "xmllint reads the HTML report of the %s project",
    (name, model) => {
      const file = join(dir, `${name}.html`);
      writeFileSync(file, htmlReport(model()));
      // Strict XML first: every element closed, every text escaped.
      const xml = run("xmllint", ["--noout", file]);
      expect(xml.output).toBe("");
      expect(xml.status).toBe(0);
      // The HTML parser knows HTML 4 only: section, svg and its shapes are its sole complaints.
      const html = run("xmllint", ["--html", "--noout", file]);
      const complaints = html.output.split("\n").filter((line) => line.includes("parser error"));
      expect(complaints.filter((line) => !/Tag (section|svg|rect|text|line|path|circle) invalid/.test(line))).toEqual(
        [],
      );
    },
    60_000,
  );

  it.each(models)(
    "every chart of the %s project is an XML document and the Markdown embeds it",
    (name, model) => {
      const m = model();
      const charts = {
        "Code Languages Distribution": codeLanguagesChart(m.visual),
        "Code Line Distribution": codeLinesChart(m.visual),
        "LOC Evolution": locEvolutionChart(m.visual),
        "Weekly Net Changes": weeklyNetChart(m.visual),
        "Contributors LOC": contributorShareChart(m.visual, false),
      };
      const embedded = new Map<string, string>();
      for (const line of markdownReport(m).split("\n")) {
        const match = /^!\[([^\]]*)\]\(data:image\/svg\+xml;utf8,([^()\s]*)\)$/.exec(line);
        if (match) embedded.set(match[1], decodeURIComponent(match[2]));
      }
      expect(Object.fromEntries(embedded)).toEqual(charts);
      const files = Object.values({ ...charts, share: contributorShareChart(m.visual, true) }).map((svg, k) => {
        const file = join(dir, `${name}-${k}.svg`);
        writeFileSync(file, svg);
        return file;
      });
      const lint = run("xmllint", ["--noout", ...files]);
      expect(lint.output).toBe("");
      expect(lint.status).toBe(0);
    },
    60_000,
  );
});
