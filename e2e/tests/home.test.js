// The home view in the real window: the welcome panel with no project, a folder
// dragged from outside is scanned, saved and opened; the Home HQ aggregates the
// saved projects (a nested one left out) to the sums of the command-line scans,
// stores its result, and shows the stored one on the next start while the fresh
// one is still being computed.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  closeSync,
  constants,
  existsSync,
  mkdirSync,
  openSync,
  readFileSync,
  rmSync,
  writeFileSync,
  writeSync,
} from "node:fs";
import { basename, join } from "node:path";
import { binary, buildDir, makeHome } from "../lib/app.js";
import { byTestId, element, frameState, seedProjects, startFrame, textOf, waitFor } from "../lib/frame.js";

const dragTool = join(buildDir, "e2e/tools/xdnd_drag");
const grouped = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });
const percent = (part, whole) => `${(whole ? (part / whole) * 100 : 0).toFixed(1)}%`;

function writeFiles(folder, files) {
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(join(folder, name, ".."), { recursive: true });
    writeFileSync(join(folder, name), text);
  }
}

const lines = (count, make) => Array.from({ length: count }, (_, i) => make(i)).join("\n") + "\n";

/** Hands the text to whoever is waiting to read the pipe; nothing when nobody is. */
function feedPipe(path, text) {
  let fd;
  try {
    fd = openSync(path, constants.O_WRONLY | constants.O_NONBLOCK);
  } catch (error) {
    if (error.code === "ENXIO") return; // nobody is reading it now
    throw error;
  }
  try {
    writeSync(fd, text);
  } catch (error) {
    if (error.code !== "EPIPE") throw error; // the reader took what it wanted and left
  } finally {
    closeSync(fd);
  }
}

/** A git repository with one commit per date (committer and author dates). */
function commitOnDates(folder, dates) {
  const git = (args, env = {}) =>
    execFileSync("git", ["-c", "user.name=Dev", "-c", "user.email=dev@example.com", ...args], {
      cwd: folder,
      env: { ...process.env, ...env },
      stdio: "pipe",
    });
  git(["init", "-q", "-b", "main"]);
  for (const [i, date] of dates.entries()) {
    writeFileSync(join(folder, `CHANGES-${i}.md`), `# change ${i}\n`);
    git(["add", "-A"]);
    const stamp = `${date}T12:00:00Z`;
    git(["commit", "-q", "-m", `change ${i}`], { GIT_AUTHOR_DATE: stamp, GIT_COMMITTER_DATE: stamp });
  }
}

/** What the command line answers for a folder, with the test home's settings. */
function commandLineScan(home, path) {
  const env = { ...process.env, HOME: home.home, XDG_CONFIG_HOME: home.configHome, XDG_DATA_HOME: home.dataHome };
  return JSON.parse(execFileSync(binary, ["invoke", "scan_directory", JSON.stringify({ path })], { env }).toString());
}

/** The figures the dashboard must show for these scan answers. */
function expectedFigures(scans) {
  const rows = scans.flat();
  const sum = (key) => rows.reduce((total, row) => total + row[key], 0);
  const languages = new Map();
  for (const row of rows) {
    const entry = languages.get(row.language) ?? { name: row.language, files: 0, total: 0, comment: 0, blank: 0 };
    entry.files += 1;
    entry.total += row.lines;
    entry.comment += row.comments;
    entry.blank += row.blank;
    languages.set(row.language, entry);
  }
  const breakdown = [...languages.values()]
    .sort((a, b) => b.total - a.total)
    .map((l) =>
      [l.name, l.files, l.total, l.total - l.comment - l.blank, l.comment, l.blank].map((v, i) =>
        i ? grouped.format(v) : v,
      ),
    );
  return {
    files: grouped.format(rows.length),
    lines: grouped.format(sum("lines")),
    comment: percent(sum("comments"), sum("lines")),
    blank: percent(sum("blank"), sum("lines")),
    mainLanguage: breakdown[0][0],
    breakdown,
    totalLines: sum("lines"),
  };
}

/** What the dashboard shows, read in one go. */
const dashboard = (driver) =>
  driver.executeScript(`
    const text = (id) => document.querySelector('[data-testid="' + id + '"]')?.textContent ?? null;
    if (!document.querySelector('[data-testid="hq-dashboard"]')) return null;
    const canvasIn = (id) => {
      const canvas = document.querySelector('[data-testid="' + id + '"] canvas');
      return canvas ? canvas.width > 0 && canvas.height > 0 : false;
    };
    return {
      counted: text('hq-projects-counted'),
      refreshing: text('hq-refreshing') !== null,
      files: text('hq-total-files-value'),
      lines: text('hq-total-lines-value'),
      comment: text('hq-average-comment-value'),
      blank: text('hq-average-blank-value'),
      mainLanguage: text('hq-main-language'),
      currentStreak: text('hq-current-streak-value'),
      longestStreak: text('hq-longest-streak-value'),
      charts: [canvasIn('hq-languages-canvas'), canvasIn('hq-projects-canvas')],
      breakdown: [...document.querySelectorAll('[data-testid="hq-breakdown-row"]')]
        .map((row) => [...row.querySelectorAll('td')].map((cell) => cell.textContent)),
    };`);

/** Waits until the dashboard shows a finished aggregate with its charts drawn, and returns it. */
const settledDashboard = (driver, message) =>
  waitFor(
    driver,
    async () => {
      const shown = await dashboard(driver);
      return shown && !shown.refreshing && shown.charts.every(Boolean) ? shown : null;
    },
    message,
    60_000,
  );

test(
  "with no project the welcome panel shows; a folder dragged from outside is scanned, saved and opened",
  { skip: !existsSync(dragTool) && "xdnd_drag not built" },
  async () => {
    const app = await startFrame();
    const { driver } = app;
    try {
      await element(driver, "welcome-panel");
      const texts = await driver.executeScript(
        "return document.querySelector('[data-testid=\"welcome-panel\"]').textContent",
      );
      for (const words of [
        "Dream Bigger, Ship Cleaner",
        "Tallyra",
        "Auto Scan Repositories",
        "Scan New Project",
        "Choose a folder manually or drop it directly below.",
        "Select Project",
        "Drop a project folder here",
        "Tallyra will grab the directory path and launch the regular scan pipeline.",
      ]) {
        assert.ok(texts.includes(words), `the welcome panel says "${words}"`);
      }
      await app.screenshot("home-welcome");

      const folder = join(app.home.home, "dropped app");
      writeFiles(folder, { "main.js": lines(12, (i) => `const v${i} = ${i};`), "notes.md": "# Notes\n\ntext\n" });
      execFileSync(dragTool, ["drop", folder]);
      await waitFor(driver, async () => (await frameState(driver)).view === "analysis", "the dropped folder is opened");
      await waitFor(
        driver,
        async () => (await textOf(driver, "analysis-project-name")) === "dropped app",
        "the analysis names the dropped folder",
      );
      await waitFor(
        driver,
        async () =>
          JSON.stringify(await app.invoke("load_projects")) ===
          JSON.stringify([{ id: folder, name: "dropped app", path: folder }]),
        "the dropped folder is saved",
      );

      // Back home, the one saved project makes up the dashboard.
      await driver.findElement(byTestId("nav-home")).click();
      const shown = await settledDashboard(driver, "the dashboard of the dropped folder");
      assert.equal(shown.counted, "Projects counted: 1");
      assert.equal(shown.files, "2");
      assert.deepEqual(app.consoleLines(), []);
    } finally {
      await app.quit();
    }
  },
);

test("the Home HQ sums the saved projects without the nested one, and shows the stored aggregate first after a restart", async () => {
  const home = makeHome();
  const app = join(home.root, "code", "app");
  const other = join(home.root, "code", "other");
  writeFiles(app, {
    "src/main.js": lines(1500, (i) => (i % 10 === 0 ? `// step ${i}` : i % 7 === 0 ? "" : `total += ${i};`)),
    "src/view.ts": lines(420, (i) => (i % 5 === 0 ? "" : `export const f${i} = () => ${i};`)),
    "tools/util.py": lines(300, (i) => (i % 4 === 0 ? `# helper ${i}` : `x${i} = ${i}`)),
    "README.md": "# App\n\nAbout the app.\n",
  });
  writeFiles(other, {
    "index.js": lines(240, (i) => (i % 3 === 0 ? `/* ${i} */` : `run(${i});`)),
    "style.css": lines(60, (i) => `.c${i} { color: red; }`),
  });
  // Commit days 2024-01-01..03 and 10..11: longest streak 3, current streak 2.
  commitOnDates(app, ["2024-01-01", "2024-01-02", "2024-01-03", "2024-01-10", "2024-01-11"]);
  commitOnDates(other, ["2024-01-11"]);
  const projects = [
    { id: app, name: "App", path: app },
    { id: join(app, "tools"), name: "App Tools", path: join(app, "tools") },
    { id: other, name: "Other", path: other },
  ];
  const expected = expectedFigures([commandLineScan(home, app), commandLineScan(home, other)]);

  let session = await startFrame({ home });
  const otherConfig = join(other, ".git", "config");
  const configText = readFileSync(otherConfig);
  let fifo = false;
  try {
    await seedProjects(session, projects);
    const shown = await settledDashboard(session.driver, "the dashboard of three projects");
    assert.deepEqual(shown, {
      counted: "Projects counted: 2 • Nested ignored: 1",
      refreshing: false,
      files: expected.files,
      lines: expected.lines,
      comment: expected.comment,
      blank: expected.blank,
      mainLanguage: expected.mainLanguage,
      currentStreak: "2 days",
      longestStreak: "3 days",
      charts: [true, true],
      breakdown: expected.breakdown,
    });
    await session.screenshot("home-hq");
    await session.driver.executeScript("document.querySelector('[data-testid=\"content-area\"]').scrollTop = 1e6");
    await session.screenshot("home-hq-charts");

    // The aggregate is stored under the key of the project list.
    const storeFile = join(home.configHome, "tallyra", "home_hq_cache.json");
    await waitFor(session.driver, async () => existsSync(storeFile), "the stored aggregate");
    const key = `home-hq-considered:${JSON.stringify([projects[0], projects[2]])}|home-hq-ignored:${JSON.stringify([projects[1]])}`;
    const stored = JSON.parse(readFileSync(storeFile, "utf8"));
    assert.deepEqual(Object.keys(stored), [key]);
    assert.equal(stored[key].totalLines, expected.totalLines);
    assert.deepEqual(session.consoleLines(), []);
    await session.quit({ keepHome: true });
    session = undefined;

    // Next start: the project has grown, and reading its history waits until the
    // test lets it (its git configuration is a pipe that only opens on demand).
    writeFiles(other, { "extra.js": lines(50, (i) => `more(${i});`) });
    rmSync(otherConfig);
    execFileSync("mkfifo", [otherConfig]);
    fifo = true;
    session = await startFrame({ home });
    const first = await waitFor(
      session.driver,
      () => dashboard(session.driver),
      "the stored aggregate after a restart",
      30_000,
    );
    assert.equal(first.lines, expected.lines, "the stored aggregate shows first");
    // The fresh computation starts once the stored figures are on screen, and
    // cannot finish before the pipe is fed: the stored figures stay meanwhile.
    const computing = await waitFor(
      session.driver,
      async () => {
        const now = await dashboard(session.driver);
        return now?.refreshing ? now : null;
      },
      "the fresh computation starts",
      30_000,
    );
    assert.equal(computing.lines, expected.lines);

    const fresh = await waitFor(
      session.driver,
      async () => {
        feedPipe(otherConfig, configText);
        const now = await dashboard(session.driver);
        return now && !now.refreshing ? now : null;
      },
      "the fresh aggregate",
      60_000,
    );
    assert.equal(fresh.lines, grouped.format(expected.totalLines + 50));
    assert.equal(fresh.counted, "Projects counted: 2 • Nested ignored: 1");
  } finally {
    // A history read still waiting on the pipe would keep the program from
    // exiting: feed the pipe until the window has closed.
    let closed = false;
    const closing = (
      session ? session.quit() : Promise.resolve(rmSync(home.root, { recursive: true, force: true }))
    ).finally(() => {
      closed = true;
    });
    while (fifo && !closed) {
      feedPipe(otherConfig, configText);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await closing;
  }
});
