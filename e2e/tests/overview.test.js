// The analysis view and its overview in the real window: the figures agree with
// the command-line scan of the same folder, both charts draw, the files explorer
// filters, and the git tabs are switched on only for repositories with history
// (the contributors tab only with two authors or more).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { binary, makeHome } from "../lib/app.js";
import { makeRepository, writeFiles } from "../lib/fixtures.js";
import {
  byTestId,
  element,
  frameState,
  keysFor,
  rowElement,
  seedProjects,
  startFrame,
  textOf,
  waitFor,
} from "../lib/frame.js";

/** n lines of text; every `commentEvery`-th a comment, every `blankEvery`-th blank. */
const lines = (n, { comment = "//", commentEvery = 0, blankEvery = 0, text = "x = 1" } = {}) =>
  Array.from({ length: n }, (_, i) =>
    commentEvery && i % commentEvery === 0
      ? `${comment} note ${i}`
      : blankEvery && i % blankEvery === 1
        ? ""
        : `${text} ${i}`,
  ).join("\n") + "\n";

const ALICE = ["Alice", "alice@example.com"];
const BOB = ["Bob", "bob@example.com"];

let app;
let folders;

before(async () => {
  const home = makeHome();
  const root = join(home.root, "projects");
  folders = {
    team: makeRepository(join(root, "two-authors"), [
      {
        author: ALICE,
        date: "2024-01-01",
        files: {
          "src/main.go": lines(30, { commentEvery: 6, blankEvery: 7 }),
          "src/big.go": lines(620, { commentEvery: 10 }),
          "README.md": lines(12, { text: "Some words" }),
        },
      },
      {
        author: BOB,
        date: "2024-01-08",
        files: {
          "app/app.py": lines(25, { comment: "#", commentEvery: 5 }),
          "config/settings.json": '{\n  "a": 1,\n  "b": 2\n}\n',
          "web/index.ts": lines(40, { blankEvery: 4 }),
          "src/util.go": lines(6),
        },
      },
      { author: ALICE, date: "2024-01-15", files: { "src/main.go": lines(34, { commentEvery: 6, blankEvery: 7 }) } },
    ]),
    solo: makeRepository(join(root, "one-author"), [
      { author: ALICE, date: "2024-02-01", files: { "lib.rs": lines(20) } },
      { author: ALICE, date: "2024-02-02", files: { "lib.rs": lines(28) } },
    ]),
    plain: join(root, "plain-folder"),
  };
  writeFiles(folders.plain, { "run.sh": lines(9, { comment: "#", commentEvery: 3 }), "notes.md": lines(4) });
  app = await startFrame({ home });
  await seedProjects(app, [
    { id: folders.team, name: "Two Authors", path: folders.team },
    { id: folders.solo, name: "One Author", path: folders.solo },
    { id: folders.plain, name: "Plain Folder", path: folders.plain },
  ]);
});

after(async () => {
  await app?.quit();
});

/** Opens a saved project from the sidebar and waits for its overview with the catalog applied. */
async function openProject(id, name) {
  const { driver } = app;
  await (await rowElement(driver, id)).click();
  await waitFor(
    driver,
    async () => (await textOf(driver, "analysis-project-name")) === name,
    `the analysis of ${name}`,
  );
  await waitFor(
    driver,
    async () => (await driver.findElements(By.css('[data-testid="overview-tab"][data-catalog="loaded"]'))).length > 0,
    "the overview with the catalog",
  );
}

const tabState = (id) =>
  app.driver.executeScript(
    `const tab = document.querySelector('[data-testid="tab-' + arguments[0] + '"]');
     return { disabled: tab.dataset.disabled === 'true', title: tab.title, cursor: getComputedStyle(tab).cursor };`,
    id,
  );

/** Waits until the tab is enabled or disabled, then returns its state. */
async function settledTab(id, disabled) {
  let state;
  await waitFor(
    app.driver,
    async () => (state = await tabState(id)).disabled === disabled,
    `${id} ${disabled ? "disabled" : "enabled"}`,
  );
  return state;
}

/** What the metric cards show, by card. */
const metrics = () =>
  app.driver.executeScript(`
    const value = (id) => document.querySelector('[data-testid="metric-' + id + '"] [data-testid="metric-value"]').textContent;
    return { files: value('total-files'), lines: value('total-lines'), code: value('lines-of-code'), main: value('main-language') };`);

/** The figures the cards must show, from the command-line door on the same folder and store. */
function expectedMetrics(folder) {
  const env = { ...process.env, HOME: app.home.home, XDG_CONFIG_HOME: app.home.configHome };
  const invoke = (...args) => JSON.parse(execFileSync(binary, ["invoke", ...args], { env }));
  const files = invoke("scan_directory", JSON.stringify({ path: folder }));
  const categories = new Map(invoke("get_all_languages").map((l) => [l.name, l.category]));
  const codeByLanguage = new Map();
  for (const f of files)
    codeByLanguage.set(f.language, (codeByLanguage.get(f.language) ?? 0) + Math.max(0, f.lines - f.comments - f.blank));
  let main = "N/A";
  let most = -1;
  for (const [language, code] of codeByLanguage) if (code > most) [main, most] = [language, code];
  const grouped = (n) => n.toLocaleString("en-US");
  return {
    files: grouped(files.length),
    lines: grouped(files.reduce((sum, f) => sum + f.lines, 0)),
    code: grouped(files.filter((f) => categories.get(f.language) === "code").reduce((sum, f) => sum + f.lines, 0)),
    main,
  };
}

/** Pixels of each colour (within a small tolerance) on the chart's canvas; null until it has drawn. */
const chartColours = (testId, colours) =>
  app.driver.executeScript(
    `const [testId, colours] = arguments;
     const box = document.querySelector('[data-testid="' + testId + '"]');
     const canvas = box && box.querySelector('canvas');
     if (!canvas || box.dataset.rendered !== 'true') return null;
     const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
     const targets = colours.map((hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)));
     const counts = colours.map(() => 0);
     for (let p = 0; p < data.length; p += 4) {
       if (data[p + 3] < 200) continue;
       targets.forEach(([r, g, b], i) => {
         if (Math.abs(data[p] - r) < 10 && Math.abs(data[p + 1] - g) < 10 && Math.abs(data[p + 2] - b) < 10) counts[i]++;
       });
     }
     return Object.fromEntries(colours.map((c, i) => [c, counts[i]]));`,
    testId,
    colours,
  );

async function drawnColours(testId, colours) {
  let counts;
  await waitFor(
    app.driver,
    async () => {
      counts = await chartColours(testId, colours);
      return counts && Object.values(counts).every((n) => n > 50);
    },
    `${testId} draws ${colours.join(", ")}`,
  ).catch(() => assert.fail(`${testId} drew ${JSON.stringify(counts)}`));
  return counts;
}

/** The explorer's rows as shown: displayed path, language and alert. */
const explorerRows = () =>
  app.driver.executeScript(`
    const body = document.querySelector('[data-testid="explorer-rows"]');
    if (body.dataset.settled !== 'true') return null;
    return [...body.querySelectorAll('[data-testid="explorer-row"]')].map((row) => {
      const alert = row.querySelector('[data-testid="size-alert"]');
      return [row.querySelector('[data-testid="explorer-path"]').textContent, row.dataset.language, alert ? alert.title : ''];
    });`);

/** Empties a text field the way a user does, so that the page hears every change. */
async function clearField(field) {
  const length = (await field.getAttribute("value")).length;
  await field.sendKeys(Key.END, ...Array(length).fill(Key.BACK_SPACE));
}

async function waitForExplorer(expectedPaths, message) {
  let rows;
  await waitFor(
    app.driver,
    async () => {
      rows = await explorerRows();
      return rows && JSON.stringify(rows.map((r) => r[0])) === JSON.stringify(expectedPaths);
    },
    message,
  ).catch(() =>
    assert.deepEqual(
      rows?.map((r) => r[0]),
      expectedPaths,
      message,
    ),
  );
  return rows;
}

test("a repository with two authors opens on its overview with the figures of the scan", async () => {
  const { driver } = app;
  await openProject(folders.team, "Two Authors");
  assert.equal(await driver.findElement(byTestId("analysis-view")).getAttribute("data-active-tab"), "overview");
  assert.deepEqual(await settledTab("evolution", false), {
    disabled: false,
    title: "Growth over time, commits, trends",
    cursor: "pointer",
  });
  assert.equal((await settledTab("contributors", false)).title, "Main contributor, ownership and productivity");
  assert.equal(
    await driver.findElement(byTestId("tab-description")).getText(),
    "Global state, lines, languages, structure",
  );
  // The tab bar scrolls sideways only: content one pixel taller than the bar gives it a vertical scroll bar.
  const tabBar = await driver.executeScript(
    `const bar = document.querySelector('[data-testid="analysis-tabs"]'); return [bar.scrollHeight, bar.clientHeight];`,
  );
  assert.equal(tabBar[0], tabBar[1], "the tab bar is exactly as tall as its content");

  const expected = expectedMetrics(folders.team);
  assert.deepEqual(expected, { files: "7", lines: "741", code: "725", main: "Go" }, "the fixture as the scan sees it");
  assert.deepEqual(await metrics(), expected);

  // Both charts draw on their canvas: the ring in the languages' colours, the bars in theirs.
  await drawnColours("code-languages-chart", ["#00ADD8", "#3776AB", "#3178C6"]);
  await drawnColours("code-distribution-chart", ["#2563EB", "#16A34A", "#9CA3AF"]);

  const rows = await waitForExplorer(
    ["src/big.go", "web/index.ts", "src/main.go", "app/app.py", "README.md", "src/util.go", "config/settings.json"],
    "every file, largest first",
  );
  assert.deepEqual(rows[0], ["src/big.go", "Go", "Code file > 500 lines"]);
  assert.deepEqual(rows[5], ["src/util.go", "Go", "Code file < 20 lines"]);
  assert.equal(await textOf(driver, "project-root"), `Project root: ${folders.team}`);
  assert.equal(await driver.findElement(byTestId("languages-count")).getText(), "5 languages");

  await app.screenshot("overview-1600x1100");
  await driver.executeScript(`document.querySelector('[data-testid="global-statistics"]').scrollIntoView()`);
  await app.screenshot("overview-tables-1600x1100");
  await driver.manage().window().setRect({ width: 900, height: 700 });
  try {
    await waitFor(
      driver,
      async () => (await driver.executeScript("return window.innerWidth")) < 1000,
      "the narrow window",
    );
    await driver.executeScript(`document.querySelector('[data-testid="content-area"]').scrollTop = 0`);
    await drawnColours("code-distribution-chart", ["#2563EB"]);
    await app.screenshot("overview-900x700");
    await driver.executeScript(`document.querySelector('[data-testid="files-explorer"]').scrollIntoView()`);
    await app.screenshot("overview-explorer-900x700");
  } finally {
    await driver.manage().window().setRect({ width: 1600, height: 1100 });
    await waitFor(driver, async () => (await frameState(driver)).sidebarOpen, "the sidebar open again at 1600 px");
  }
  assert.deepEqual(app.consoleLines(), []);
});

test("the files explorer filters by language and by path text", async () => {
  const { driver } = app;
  await openProject(folders.team, "Two Authors");
  const choices = await driver.executeScript(
    `return [...document.querySelectorAll('[data-testid="explorer-language"] option')].map((o) => o.textContent)`,
  );
  assert.deepEqual(choices, ["All languages", "Go", "JSON", "Markdown", "Python", "TypeScript"]);

  await driver.findElement(By.css('[data-testid="explorer-language"] option[value="Python"]')).click();
  await waitForExplorer(["app/app.py"], "only the Python file");
  await driver.findElement(By.css('[data-testid="explorer-language"] option[value=""]')).click();

  const search = await driver.findElement(byTestId("explorer-search"));
  await search.sendKeys(...keysFor("SRC/"));
  await waitForExplorer(["src/big.go", "src/main.go", "src/util.go"], "the paths containing src/, in any case");
  await clearField(search);
  // The folders above the project root count too.
  await search.sendKeys(...keysFor("two-authors/"));
  await waitForExplorer(
    ["src/big.go", "web/index.ts", "src/main.go", "app/app.py", "README.md", "src/util.go", "config/settings.json"],
    "every path holds the project folder",
  );
  await driver.findElement(By.css('[data-testid="explorer-language"] option[value="Go"]')).click();
  await waitForExplorer(["src/big.go", "src/main.go", "src/util.go"], "search and language together");
  await search.sendKeys("zzz");
  await waitForExplorer([], "nothing matches");
  assert.ok((await textOf(driver, "explorer-rows")).includes("No matching files"));
  await driver.executeScript(`document.querySelector('[data-testid="files-explorer"]').scrollIntoView()`);
  await clearField(search);
  await search.sendKeys("main");
  await waitForExplorer(["src/main.go"], "one Go file");
});

test("a folder without git shows the git tabs disabled; a single author leaves contributors disabled", async () => {
  const { driver } = app;
  await openProject(folders.plain, "Plain Folder");
  for (const id of ["evolution", "contributors"]) {
    assert.deepEqual(
      await settledTab(id, true),
      { disabled: true, title: "Git repository required", cursor: "not-allowed" },
      id,
    );
    await driver.findElement(byTestId(`tab-${id}`)).click();
    assert.equal(
      await driver.findElement(byTestId("analysis-view")).getAttribute("data-active-tab"),
      "overview",
      `${id} ignores the click`,
    );
  }
  assert.deepEqual(await metrics(), expectedMetrics(folders.plain));
  await driver.executeScript(`document.querySelector('[data-testid="content-area"]').scrollTop = 0`);
  await app.screenshot("analysis-plain-folder");

  await openProject(folders.solo, "One Author");
  await settledTab("evolution", false);
  assert.deepEqual(await settledTab("contributors", true), {
    disabled: true,
    title: "At least 2 contributors required",
    cursor: "not-allowed",
  });
  await driver.findElement(byTestId("tab-evolution")).click();
  await element(driver, "evolution-tab");
  assert.equal(await driver.findElement(byTestId("tab-description")).getText(), "Growth over time, commits, trends");

  // Opening the two-author repository from the evolution tab keeps it; contributors opens there.
  await (await rowElement(driver, folders.team)).click();
  await settledTab("contributors", false);
  await driver.findElement(byTestId("tab-contributors")).click();
  await element(driver, "contributors-tab");
  // Back to a single author: the contributors tab closes and the overview shows.
  await (await rowElement(driver, folders.solo)).click();
  await settledTab("contributors", true);
  await waitFor(
    driver,
    async () => (await driver.findElement(byTestId("analysis-view")).getAttribute("data-active-tab")) === "overview",
    "back on the overview",
  );
  assert.deepEqual(app.consoleLines(), []);
});
