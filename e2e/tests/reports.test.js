// The four reports of the export menu in the real window, each saved at the path
// the dialog gives and opened with the tools people use: the PDF with pdfinfo,
// pdfimages and pdftoppm (its first page kept as a PNG beside a screenshot of the
// HTML report), the HTML with xmllint's HTML parser, the LaTeX with pdflatex, and
// the Markdown's images decoded back to the report's vector charts.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { artifactsDir, makeHome } from "../lib/app.js";
import { exportThroughMenu, openProject } from "../lib/export-menu.js";
import { makeRepository, writeFiles } from "../lib/fixtures.js";
import { seedProjects, startFrame } from "../lib/frame.js";

// Every character LaTeX and XML treat specially, in the project's display name.
const NAME = "O'Brien & Co_100% #1 {x} ^~ $";
const OBRIEN = ["O'Brien", "obrien@example.com"];
const ZOE = ['Zoë "Z" & Co', "zoe@example.com"];
// One A4 page holds 5,214 rows of a 3,600-pixel-wide image (281 / 194 of its width).
const PAGE_ROWS = 5214;

const run = (program, args, options = {}) =>
  execFileSync(program, args, { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"], ...options });

describe("the aggregated reports", () => {
  let app;
  let folders;
  let output;
  let work;

  before(async () => {
    const home = makeHome();
    const root = join(home.root, "projects");
    folders = {
      repo: makeRepository(join(root, "repo"), [
        {
          author: OBRIEN,
          date: "2024-01-01",
          files: { "src/main.go": "package main\n\n// entry\nfunc main() {}\n", "web/app.ts": "export const a = 1;\n" },
        },
        {
          author: ZOE,
          date: "2024-01-03",
          files: { "src/extra.go": "package main\n\nvar x = 1\n", "docs/a.md": "# Notes\n" },
        },
        {
          author: OBRIEN,
          date: "2024-01-19",
          files: { "src/main.go": "package main\n\nfunc main() { println(1) }\n" },
        },
      ]),
      plain: join(root, "plain"),
    };
    writeFiles(folders.plain, { "run.sh": "#!/bin/sh\n# say hi\necho hi\n" });
    work = join(home.root, "work");
    mkdirSync(work);
    output = join(home.root, "exports", "report.out");
    mkdirSync(join(home.root, "exports"));
    app = await startFrame({ home, dialogAnswer: output });
    await seedProjects(app, [
      { id: folders.repo, name: NAME, path: folders.repo },
      { id: folders.plain, name: "Plain", path: folders.plain },
    ]);
    await openProject(app, folders.repo, NAME, true);
  });

  after(async () => {
    await app?.quit();
  });

  /** Exports the format into a fresh output file and returns its bytes. */
  async function exported(id, timeout) {
    rmSync(output, { force: true });
    const lines = await exportThroughMenu(app, id, undefined, timeout);
    assert.deepEqual(
      lines.map((line) => line.replace(/^.*CONSOLE \w+ /, "")),
      ["Export successful"],
    );
    return readFileSync(output);
  }

  /** Compiles the LaTeX text with pdflatex; answers the PDF's text. */
  function compiled(tex, name) {
    writeFileSync(join(work, `${name}.tex`), tex);
    const result = spawnSync("pdflatex", ["-interaction=nonstopmode", "-halt-on-error", `${name}.tex`], {
      cwd: work,
      encoding: "utf8",
    });
    assert.equal(result.status, 0, result.stdout.slice(-3000));
    assert.match(run("pdfinfo", [join(work, `${name}.pdf`)]), /Pages:\s+\d+/);
    return run("pdftotext", [join(work, `${name}.pdf`), "-"]);
  }

  let html;

  test("HTML: xmllint reads it, and it shows in a 1200 px frame", async () => {
    html = (await exported("visual-html")).toString("utf8");
    copyFileSync(output, join(work, "report.html"));
    const lint = spawnSync("xmllint", ["--html", "--noout", join(work, "report.html")], { encoding: "utf8" });
    // xmllint's HTML parser knows HTML 4 only: section and the vector elements are its sole complaints.
    const complaints = lint.stderr.split("\n").filter((line) => line.includes("parser error"));
    assert.deepEqual(
      complaints.filter((line) => !/Tag (section|svg|rect|text|line|path|circle) invalid/.test(line)),
      [],
    );
    run("xmllint", ["--noout", join(work, "report.html")]);
    assert.ok(html.includes("<title>O&apos;Brien &amp; Co_100% #1 {x} ^~ $ report</title>"));
    assert.ok(html.includes("Zoë &quot;Z&quot; &amp; Co"));

    // The report in a frame as wide as the PDF's layout: its height, then a screenshot.
    const height = await app.driver.executeAsyncScript(
      `
      const [html, done] = arguments;
      const frame = document.createElement('iframe');
      frame.id = 'report-preview';
      frame.style.cssText = 'position:fixed;left:0;top:0;width:1200px;height:60000px;border:0;z-index:9999;background:#fff';
      frame.onload = () => requestAnimationFrame(() => done(frame.contentDocument.body.offsetHeight));
      frame.srcdoc = html;
      document.body.append(frame);`,
      html,
    );
    assert.ok(height > 1000, `report height ${height}`);
    await app.driver.executeScript(`document.getElementById('report-preview').style.height = '100vh'`);
    await app.screenshot("report-html");
    await app.driver.executeScript(`document.getElementById('report-preview').remove()`);
    html = { text: html, height };
  });

  test("PDF: A4 pages of the report rasterised 3600 px wide, the first one readable", async () => {
    const pdf = await exported("visual-pdf", 300_000);
    assert.equal(pdf.subarray(0, 5).toString("latin1"), "%PDF-");
    copyFileSync(output, join(work, "report.pdf"));
    const info = run("pdfinfo", [join(work, "report.pdf")]);
    assert.match(info, /Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
    const pages = Number(/Pages:\s+(\d+)/.exec(info)[1]);

    // One JPEG per page, 3,600 px wide, full pages of 5,214 rows and a shorter last one.
    const images = run("pdfimages", ["-list", join(work, "report.pdf")])
      .split("\n")
      .slice(2)
      .filter(Boolean)
      .map((line) => line.trim().split(/\s+/))
      .map(([page, , type, width, height, , , , enc]) => ({
        page: Number(page),
        type,
        width: Number(width),
        height: Number(height),
        enc,
      }));
    assert.deepEqual(
      images.map((i) => i.page),
      Array.from({ length: pages }, (_, k) => k + 1),
    );
    assert.ok(
      images.every((i) => i.type === "image" && i.enc === "jpeg" && i.width === 3600),
      JSON.stringify(images),
    );
    assert.ok(images.slice(0, -1).every((i) => i.height === PAGE_ROWS));
    const rows = images.reduce((sum, i) => sum + i.height, 0);
    assert.ok(images.at(-1).height <= PAGE_ROWS);
    // The laid-out report is as high as the same report in a 1200 px frame.
    if (html) {
      assert.ok(Math.abs(rows / 3 - html.height) <= 3, `image ${rows / 3} px, frame ${html.height} px`);
      assert.equal(pages, Math.ceil((html.height * 3) / PAGE_ROWS));
    }

    run("pdftoppm", [
      "-png",
      "-r",
      "60",
      "-f",
      "1",
      "-l",
      "1",
      "-singlefile",
      join(work, "report.pdf"),
      join(artifactsDir, "report-pdf-page-1"),
    ]);
    // The first page is a page of the report, not a blank: mostly white with dark text and coloured cards.
    const stats = run("convert", [
      join(artifactsDir, "report-pdf-page-1.png"),
      "-colorspace",
      "Gray",
      "-format",
      "%[fx:mean] %[fx:standard_deviation]",
      "info:",
    ]);
    const [mean, deviation] = stats.split(" ").map(Number);
    assert.ok(mean > 0.8 && mean < 0.99 && deviation > 0.05, `first page mean ${mean}, deviation ${deviation}`);
  });

  test("Markdown: its images decode back to the report charts", async () => {
    const markdown = (await exported("visual-markdown")).toString("utf8");
    assert.ok(markdown.startsWith(`# ${NAME} - Visual Export\n`));
    const images = [...markdown.matchAll(/^!\[([^\]]*)\]\(data:image\/svg\+xml;utf8,([^()\s]*)\)$/gm)].map(
      ([, alt, data]) => [alt, decodeURIComponent(data)],
    );
    assert.deepEqual(
      images.map(([alt]) => alt),
      [
        "Code Languages Distribution",
        "Code Line Distribution",
        "LOC Evolution",
        "Weekly Net Changes",
        "Contributors LOC",
      ],
    );
    images.forEach(([, svg], k) => {
      const file = join(work, `chart-${k}.svg`);
      writeFileSync(file, svg);
      run("xmllint", ["--noout", file]);
      assert.match(
        svg,
        /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="(\d+)" height="(\d+)" viewBox="0 0 \1 \2"/,
      );
    });
    // The same charts as the HTML report draws (the contributors ring there carries percentages).
    if (html)
      for (const [alt, svg] of images.slice(0, 4)) assert.ok(html.text.includes(svg), `${alt} as in the HTML report`);
    assert.ok(images[4][1].includes("O&apos;Brien") && images[4][1].includes("Zoë &quot;Z&quot; &amp; Co"));
  });

  test("LaTeX: pdflatex compiles it with every special character of the names", async () => {
    const text = compiled((await exported("visual-latex")).toString("utf8"), "report");
    assert.match(text, /Co_100% #1 \{x\}/);
    assert.match(text, /Zoë "Z" & Co/);
  });

  test("a folder without git history: N/A banner, LaTeX with empty tables still compiles", async () => {
    await openProject(app, folders.plain, "Plain", false);
    assert.ok((await exported("visual-html")).toString("utf8").includes("<h3>Main Contributor: N/A</h3>"));
    const text = compiled((await exported("visual-latex")).toString("utf8"), "plain");
    assert.match(text, /No data/);
  });
});
