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
import { escapeLatex, LATEX_LETTER_RANGES } from "./latex-text";
import {
  modelWithGit,
  modelWithNamesInEveryScript,
  modelWithoutGit,
  modelWithSpecialNames,
  NAMES_BY_SCRIPT,
} from "./report-fixtures";
import type { ReportModel } from "./report-model";

const dir = mkdtempSync(join(tmpdir(), "tallyra-reports-"));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

// Vitest sets MODE=test, which TeX's font generator (mktextfm) reads as the Metafont
// mode to render in; "test" makes no font, so a Cyrillic or Greek size not yet
// generated on the machine fails to load. The tools get the environment without it.
const { MODE: _vitestMode, ...toolEnvironment } = process.env;

function run(command: string, args: string[], cwd = dir) {
  const result = spawnSync(command, args, {
    cwd,
    env: toolEnvironment,
    encoding: "utf8",
    timeout: 300_000,
    maxBuffer: 1 << 28,
  });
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
  ["every-script", modelWithNamesInEveryScript],
];

/** Compiles a LaTeX file of the work folder; the lines of its errors and of glyphs missing from a font. */
function compile(name: string): { status: number | null; problems: string[]; output: string } {
  const { status, output } = run("pdflatex", ["-interaction=nonstopmode", "-halt-on-error", `${name}.tex`]);
  const problems = output.split("\n").filter((line) => line.startsWith("!") || line.includes("Missing character"));
  return { status, problems, output };
}

describe("reports in the tools people use", () => {
  it.each(models)(
    "pdflatex compiles the LaTeX report of the %s project",
    (name, model) => {
      // Report every glyph a font lacks in the log, where the check below reads it.
      writeFileSync(
        join(dir, `${name}.tex`),
        latexReport(model()).replace("\\begin{document}", "\\begin{document}\n\\tracinglostchars=2"),
      );
      const { status, problems, output } = compile(name);
      expect(problems, output.slice(-3000)).toEqual([]);
      expect(status).toBe(0);
      const info = run("pdfinfo", [`${name}.pdf`]);
      expect(info.status).toBe(0);
      expect(Number(/Pages:\s+(\d+)/.exec(info.output)?.[1])).toBeGreaterThanOrEqual(2);
    },
    600_000,
  );

  it("the LaTeX report keeps every name: Greek and Cyrillic as letters, other scripts as code points", () => {
    const model = modelWithNamesInEveryScript();
    writeFileSync(join(dir, "names.tex"), latexReport(model));
    expect(compile("names").status).toBe(0);
    const text = run("pdftotext", ["-layout", "names.pdf", "-"]).output;
    expect(text).toContain("Παπαδόπουλος");
    expect(text).toContain("Иванова");
    expect(text).toContain("Łukasiewicz-Øster");
    for (const code of ["U+674E", "U+C5C4", "U+0633", "U+0905", "U+1F680"]) expect(text).toContain(code);
  }, 120_000);

  it("pdflatex typesets every character the LaTeX text keeps as a letter", () => {
    const letters = Object.values(LATEX_LETTER_RANGES)
      .flat()
      .flatMap(([first, last]) => Array.from({ length: last - first + 1 }, (_, k) => String.fromCodePoint(first + k)));
    // Printable ASCII too, with the characters LaTeX treats specially.
    const ascii = Array.from({ length: 0x7f - 0x20 }, (_, k) => String.fromCodePoint(0x20 + k)).join("");
    const lines = [ascii, ...letters].map((text) => `${escapeLatex(text)} x\\par`);
    const preamble = latexReport(modelWithoutGit()).split("\n");
    const body = preamble.indexOf("\\begin{document}") + 1;
    writeFileSync(
      join(dir, "letters.tex"),
      [...preamble.slice(0, body), "\\tracinglostchars=2", ...lines, "\\end{document}"].join("\n"),
    );
    const { status, problems, output } = compile("letters");
    expect(problems, output.slice(-3000)).toEqual([]);
    expect(status).toBe(0);
    expect(NAMES_BY_SCRIPT.length).toBeGreaterThanOrEqual(8);
  }, 120_000);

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
