// A repository shaped like a busy public project (2,085 contributors named in eight
// scripts, thousands of commits) in the real window: every chart of the three tabs and
// of the Home HQ paints its shape (read from the canvas pixels), and each of the eight
// exports opens in its tool with every contributor in it. The PDF is checked on a
// smaller project of the same shape: rasterising 2,085 table rows takes minutes.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { artifactsDir, makeHome } from "../lib/app.js";
import { makeBusyRepository } from "../lib/busy-repository.js";
import { paintedShare, ringCoverage } from "../lib/chart-pixels.js";
import { exportThroughMenu, openProject } from "../lib/export-menu.js";
import { element, seedProjects, startFrame, waitFor } from "../lib/frame.js";

/**
 * Reads a chart's pixels again until they reach `enough` or 20 s went by: on
 * a loaded machine the chart's opening animation may still be drawing.
 */
async function settled(read, enough) {
  const until = Date.now() + 20_000;
  let value = await read();
  while (!(value > enough) && Date.now() < until) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    value = await read();
  }
  return value;
}

const run = (program, args, options = {}) =>
  execFileSync(program, args, {
    encoding: "utf8",
    stdio: ["ignore", "pipe", "pipe"],
    maxBuffer: 1 << 28,
    ...options,
  });

const BIG = "Busy project";
const SMALL = "Busy project, 60 people";

/** Records of a CSV section: fields split on commas outside double quotation marks. */
function csvRecords(text) {
  const records = [];
  let field = "";
  let record = [];
  let quoted = false;
  for (let i = 0; i < text.length; i += 1) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') ((field += '"'), (i += 1));
      else if (ch === '"') quoted = false;
      else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ",") (record.push(field), (field = ""));
    else if (ch === "\n") (record.push(field), records.push(record), (record = []), (field = ""));
    else field += ch;
  }
  record.push(field);
  records.push(record);
  return records;
}

describe("a busy repository", () => {
  let app;
  let big;
  let small;
  let output;
  let work;

  before(async () => {
    const home = makeHome();
    big = makeBusyRepository(join(home.root, "projects", "busy"));
    small = makeBusyRepository(join(home.root, "projects", "busy-small"), {
      contributors: 60,
    });
    work = join(home.root, "work");
    mkdirSync(work);
    mkdirSync(join(home.root, "exports"));
    output = join(home.root, "exports", "report.out");
    app = await startFrame({ home, dialogAnswer: output });
    await app.driver.manage().setTimeouts({ script: 600_000 });
    await seedProjects(app, [
      { id: big.dir, name: BIG, path: big.dir },
      { id: small.dir, name: SMALL, path: small.dir },
    ]);
  });

  after(async () => {
    await app?.quit();
  });

  /** Waits until the chart under the test id has drawn its first frame. */
  const rendered = (testId, timeout = 180_000) =>
    waitFor(
      app.driver,
      () =>
        app.driver.executeScript(
          `const box = document.querySelector('[data-testid="${testId}"]');
           return !!box && (box.dataset.rendered === "true" || !!box.querySelector('[data-rendered="true"]'));`,
        ),
      `the chart ${testId} drawn`,
      timeout,
    );

  test("the Home HQ paints its ring and its bars", async () => {
    await rendered("hq-languages-canvas");
    await rendered("hq-projects-canvas");
    // The ring: inner radius 72, outer 128, centred at 45% of the width.
    const ring = await settled(
      () =>
        ringCoverage(app.driver, "hq-languages-canvas", {
          cx: 0.45,
          cy: 0.5,
          r: 100,
        }),
      0.85,
    );
    assert.ok(ring > 0.85, `the languages ring covers ${ring} of its circle`);
    const bars = await settled(() => paintedShare(app.driver, "hq-projects-canvas"), 0.01);
    assert.ok(bars > 0.01, `the project bars paint ${bars} of their chart`);
    await app.screenshot("busy-home-hq");
  });

  test("the overview paints its pie and its bars", async () => {
    await openProject(app, big.dir, BIG, true);
    await rendered("code-languages-chart");
    await rendered("code-distribution-chart");
    const pie = await settled(
      () =>
        ringCoverage(app.driver, "code-languages-chart", {
          cx: 0.5,
          cy: 0.5,
          r: 50,
        }),
      0.85,
    );
    assert.ok(pie > 0.85, `the languages pie covers ${pie} of its circle`);
    const bars = await settled(() => paintedShare(app.driver, "code-distribution-chart"), 0.01);
    assert.ok(bars > 0.01, `the distribution bars paint ${bars} of their chart`);
  });

  test("the evolution tab paints the lines of code and the weekly changes", async () => {
    await (await element(app.driver, "tab-evolution")).click();
    await rendered("loc-chart");
    await rendered("diff-chart");
    for (const id of ["loc-chart", "diff-chart"]) {
      const share = await settled(() => paintedShare(app.driver, id), 0.01);
      assert.ok(share > 0.01, `${id} paints ${share} of its chart`);
    }
    await app.screenshot("busy-evolution");
  });

  test("the contributors tab paints its ring and lists every contributor", async () => {
    await (await element(app.driver, "tab-contributors")).click();
    await rendered("contributors-ring");
    await app.screenshot("busy-contributors");
    // The ring: inner radius 55, outer 110, centred at (50%, 45%). Its gaps take at most
    // a tenth of the circle, their soft edges a few degrees more; an empty ring reads 0.
    const ring = await settled(
      () =>
        ringCoverage(app.driver, "contributors-ring", {
          cx: 0.5,
          cy: 0.45,
          r: 82,
        }),
      0.85,
    );
    assert.ok(ring > 0.75, `the contributors ring covers ${ring} of its circle`);
    // Every contributor has a row; the table draws those in view of its box, and
    // scrolling to its end draws the last ones.
    const table = () =>
      app.driver.executeScript(`
        const rows = [...document.querySelectorAll('[data-testid="contributor-row"]')];
        return {
          count: Number(document.querySelector('[data-testid="contributors-table"]').dataset.count),
          drawn: rows.length,
          last: Math.max(...rows.map((row) => Number(row.dataset.row))),
        };`);
    const top = await table();
    assert.equal(top.count, big.contributors);
    assert.ok(top.drawn < 200, `${top.drawn} rows drawn of ${top.count}`);
    await app.driver.executeScript(`
      const box = document.querySelector('[data-testid="contributors-box"]');
      box.scrollTop = box.scrollHeight;`);
    await waitFor(
      app.driver,
      async () => (await table()).last === big.contributors - 1,
      "the last contributor's row drawn at the end of the table",
    );
    await app.screenshot("busy-contributors-table-end");
  });

  /** Exports the open project in the format; the written file's path. */
  async function exported(id, name, timeout = 300_000) {
    rmSync(output, { force: true });
    const lines = await exportThroughMenu(app, id, undefined, timeout);
    assert.deepEqual(
      lines.map((line) => line.replace(/^.*CONSOLE \w+ /, "")),
      ["Export successful"],
    );
    const file = join(work, name);
    copyFileSync(output, file);
    return file;
  }

  test("the raw exports hold every contributor: JSON, CSV, SQL and XML", async () => {
    const json = JSON.parse(readFileSync(await exported("raw-json", "busy.json"), "utf8"));
    assert.equal(json.contributors.length, big.contributors);

    const csv = readFileSync(await exported("raw-csv", "busy.csv"), "utf8");
    const section = csv.slice(csv.indexOf("### SHEET: Contributors\n") + "### SHEET: Contributors\n".length);
    const records = csvRecords(section);
    assert.equal(
      records[0].join(","),
      "key,pseudo,name,email,commits,commit_percentage,lines,line_percentage,lines_per_commit,first_commit_date,last_commit_date",
    );
    assert.ok(records.slice(1).every((r) => r.length === 11));
    assert.equal(records.length - 1, big.contributors);

    const sql = await exported("raw-sql", "busy.sql");
    const count = run("sqlite3", [":memory:", `.read ${sql}`, "SELECT COUNT(*) FROM contributors;"]).trim();
    assert.equal(Number(count), big.contributors);

    const xml = await exported("raw-xml", "busy.xml");
    assert.equal(Number(run("xmllint", ["--xpath", "count(//contributor)", xml])), big.contributors);
  });

  test("the reports hold every contributor: HTML, Markdown and LaTeX compiled by pdflatex", async () => {
    const html = await exported("visual-html", "busy.html");
    const rows = run("xmllint", [
      "--xpath",
      "count(//*[local-name()='section'][3]//*[local-name()='tbody']/*[local-name()='tr'])",
      html,
    ]);
    assert.equal(Number(rows), big.contributors);
    // The report in a frame as wide as the PDF's layout, scrolled to the contributors.
    await app.driver.executeAsyncScript(
      `const [html, done] = arguments;
       const frame = document.createElement('iframe');
       frame.id = 'report-preview';
       frame.style.cssText = 'position:fixed;left:0;top:0;width:1200px;height:100vh;border:0;z-index:9999;background:#fff';
       frame.onload = () => {
         frame.contentDocument.querySelectorAll('section')[2].scrollIntoView();
         requestAnimationFrame(() => done());
       };
       frame.srcdoc = html;
       document.body.append(frame);`,
      readFileSync(html, "utf8"),
    );
    await app.screenshot("busy-report-html");
    await app.driver.executeScript(`document.getElementById('report-preview').remove()`);

    const markdown = readFileSync(await exported("visual-markdown", "busy.md"), "utf8").split("\n");
    const header = markdown.indexOf(
      "| Contributor | Commits | Commit % | Lines | Line % | Lines/commit | First commit | Last commit |",
    );
    assert.ok(header > 0);
    assert.equal(markdown.length - header - 2, big.contributors);

    const tex = await exported("visual-latex", "busy.tex");
    const compiled = spawnSync("pdflatex", ["-interaction=nonstopmode", "-halt-on-error", "busy.tex"], {
      cwd: work,
      encoding: "utf8",
      maxBuffer: 1 << 28,
    });
    assert.equal(compiled.status, 0, compiled.stdout.slice(-3000));
    const lines = readFileSync(tex, "utf8").split("\n");
    const from = lines.indexOf("\\subsubsection*{Contributors Table}");
    const body = lines.indexOf("\\endhead", from) + 1;
    const end = lines.indexOf("\\bottomrule", body);
    assert.equal(end - body, big.contributors);
    const text = run("pdftotext", [join(work, "busy.pdf"), "-"]);
    // Greek and Cyrillic names typeset as letters; other scripts as their code points.
    assert.match(text, /Παπαδόπουλος|Οικονόμου|Γεωργίου/);
    assert.match(text, /Иванова|Петров|Шевченко/);
    assert.match(text, /U\+[0-9A-F]{4,5}/);
  });

  test("the PDF of a smaller project of the same shape: A4 pages, the first one kept", async () => {
    await openProject(app, small.dir, SMALL, true);
    const started = Date.now();
    const pdf = await exported("visual-pdf", "small.pdf");
    const seconds = (Date.now() - started) / 1000;
    console.log(`PDF of ${small.contributors} contributors: ${seconds.toFixed(1)} s`);
    assert.match(run("pdfinfo", [pdf]), /Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
    run("pdftoppm", ["-png", "-r", "60", "-f", "1", "-l", "3", pdf, join(artifactsDir, "busy-pdf-page")]);
    writeFileSync(join(work, "done"), "");
  });
});
