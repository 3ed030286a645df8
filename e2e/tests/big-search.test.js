// The files explorer's search on a generated 200,000-file project in the real
// window: the rows it lists, and that typing keeps the page drawing. The bound is
// relative: the longest frame gap while typing into the search stays within 1.5
// times the gap of typing into the plain text field of the settings view in the
// same session (the floor of driver, display and machine load).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { makeHome } from "../lib/app.js";
import { element, startFrame, textOf, waitFor } from "../lib/frame.js";

const FILES = 200_000;
const EXTENSIONS = ["ts", "go", "py", "md"];
const SCAN_SECONDS = 600;

/** File i: "pkg<i/5000>/m<i/100 % 50>/file<i>.<ext>", with 1 + i % 7 lines. */
function writeProject(root) {
  const lines = Array.from({ length: 7 }, (_, n) => "x = 1\n".repeat(n + 1));
  for (let i = 0; i < FILES; i++) {
    const folder = join(root, `pkg${Math.floor(i / 5000)}`, `m${Math.floor(i / 100) % 50}`);
    if (i % 100 === 0) mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, `file${i}.${EXTENSIONS[i % EXTENSIONS.length]}`), lines[i % 7]);
  }
}

/**
 * The generated project, kept between runs under TALLYRA_E2E_DATA (a folder in
 * the system's temporary folder by default): writing 200,000 files takes minutes
 * on two cores, scanning them well under one. A run that did not finish writing
 * it starts over.
 */
function generatedProject() {
  const data = process.env.TALLYRA_E2E_DATA ?? join(tmpdir(), "tallyra-e2e-data");
  const folder = join(data, `files-${FILES}`, "Big");
  const complete = `${folder}.complete`;
  if (existsSync(complete)) return folder;
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  writeProject(folder);
  writeFileSync(complete, "");
  return folder;
}

let app;

// In the page: records the longest gap between two frames from now on.
const watchFrames = () =>
  app.driver.executeScript(`
    const watch = { last: performance.now(), longest: 0, running: true };
    const tick = (now) => {
      if (!watch.running) return;
      watch.longest = Math.max(watch.longest, now - watch.last);
      watch.last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    window.__frameWatch = watch;`);
const stopFrames = () =>
  app.driver.executeScript(`
    const watch = window.__frameWatch;
    watch.running = false;
    return Math.max(watch.longest, performance.now() - watch.last);`);
// Resolves after the next painted frame.
const nextPaint = () =>
  app.driver.executeAsyncScript("const done = arguments[0]; requestAnimationFrame(() => setTimeout(done, 0));");

/**
 * Types the keys one at a time, each followed by a paint; `settled(typed)` tells
 * when the page has answered the text typed so far. Gives the longest frame gap.
 */
async function typeKeys(field, keys, settled = async () => true) {
  await watchFrames();
  let typed = "";
  for (const key of keys) {
    typed += key;
    await field.sendKeys(key);
    await waitFor(app.driver, () => settled(typed), `the page settles after "${typed}"`, 30_000);
    await nextPaint();
  }
  return stopFrames();
}

const explorerRows = () =>
  app.driver.executeScript(`
    const body = document.querySelector('[data-testid="explorer-rows"]');
    if (!body || body.dataset.settled !== 'true') return null;
    return { count: Number(body.dataset.count), paths: [...body.querySelectorAll('[data-testid="explorer-path"]')].map((p) => p.textContent) };`);

// The explorer card's height and the view's scroll offset.
const explorerLayout = () =>
  app.driver.executeScript(`
    const card = document.querySelector('[data-testid="files-explorer"]');
    const scroller = document.querySelector('[data-testid="content-area"]');
    return { height: Math.round(card.getBoundingClientRect().height), scrollTop: Math.round(scroller.scrollTop) };`);

// The project is written once per machine (minutes), then opened in seconds;
// TALLYRA_E2E_BIG=0 leaves the test out.
const enabled = process.env.TALLYRA_E2E_BIG !== "0";

before(async () => {
  if (!enabled) return;
  const home = makeHome();
  const folder = generatedProject();
  // Opened through the folder dialog from the welcome panel: no saved project, so
  // no Home HQ scans it meanwhile and the open is its one scan.
  app = await startFrame({ home, dialogAnswer: folder });
});

after(() => app?.quit());

test(
  "typing in the search of 200,000 files lists the matches and keeps the page drawing",
  { skip: !enabled && "TALLYRA_E2E_BIG=0 leaves it out" },
  async () => {
    const { driver } = app;
    // The reference: the settings view's plain text field.
    await (await element(driver, "nav-settings")).click();
    const plain = await element(driver, "settings-expressions");
    await plain.click();
    const plainGap = await typeKeys(plain, [..."plain"]);
    await (await element(driver, "nav-home")).click();
    await (await element(driver, "welcome-select-project")).click();
    await waitFor(
      driver,
      async () =>
        (await textOf(driver, "analysis-project-name")) === "Big" &&
        (await driver.findElements(By.css('[data-testid="overview-tab"][data-catalog="loaded"]'))).length > 0,
      "the big project's overview",
      SCAN_SECONDS * 1000,
    );
    const files = await driver.executeScript(
      `return document.querySelector('[data-testid="metric-total-files"] [data-testid="metric-value"]').textContent`,
    );
    assert.equal(files, FILES.toLocaleString("en-US"));

    const search = await element(driver, "explorer-search");
    await search.click();
    const layoutBefore = await explorerLayout();
    // After each key the rows are those of the whole text typed so far.
    const searchGap = await typeKeys(search, [..."file1999"], async (typed) => {
      const rows = await explorerRows();
      return rows && rows.count > 0 && rows.paths.every((path) => path.includes(typed));
    });
    // file1999, file19990..19999 and file199900..199999: 111 matches, the list shows 100.
    const many = await explorerRows();
    assert.equal(many.count, 100);
    assert.ok(
      many.paths.every((path) => /\/file1999\d*\.\w+$/.test(path)),
      many.paths.join(" "),
    );
    assert.equal(new Set(many.paths).size, 100, "each file once");

    await search.sendKeys("9");
    const few = await waitFor(
      driver,
      async () => {
        const rows = await explorerRows();
        return rows && rows.count === 11 && rows;
      },
      "the 11 files matching file19999",
    );
    const expected = [19999, ...Array.from({ length: 10 }, (_, d) => 199990 + d)].map((i) => `file${i}.`);
    assert.deepEqual(
      expected.filter((name) => !few.paths.some((path) => path.includes(`/${name}`))),
      [],
      few.paths.join(" "),
    );
    // The long list scrolls in a box of its own that keeps its height whatever the
    // search finds: the page around it neither moves nor grows while typing.
    assert.deepEqual(await explorerLayout(), layoutBefore, "the explorer's height and the page's scroll");
    // The screenshot shows the search with the rows it found.
    await driver.executeScript(
      `document.querySelector('[data-testid="files-explorer"]').scrollIntoView({ block: "start" })`,
    );
    await nextPaint();
    await app.screenshot("big-search-1600x1100");

    console.log(
      `(frame gaps: typing in the search ${searchGap.toFixed(1)} ms, in the plain field ${plainGap.toFixed(1)} ms: ${(searchGap / plainGap).toFixed(2)}x)`,
    );
    assert.ok(
      searchGap <= 1.5 * plainGap,
      `longest frame gap while typing in the search ${searchGap.toFixed(1)} ms > 1.5 × ${plainGap.toFixed(1)} ms`,
    );
  },
);
