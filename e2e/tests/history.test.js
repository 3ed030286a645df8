// The git history tabs in the real window, on a repository built here with three
// authors and eight months of dated commits: the evolution tab's figures equal
// what the native side answers, both charts are drawn and switch scale and mode,
// and the contributors tab lists the dashboard's rows.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { binary, makeHome } from "../lib/app.js";
import { codeLines, makeRepository } from "../lib/git-fixture.js";
import { byTestId, element, startFrame, waitFor } from "../lib/frame.js";

const ada = { name: "Ada Lovelace", email: "ada@example.com" };
const bob = { name: "Bob Stone", email: "bob@example.com" };
const cy = { name: "Cy Nomail", email: "" };

const DAY_MS = 86_400_000;
const MONDAY = Date.UTC(2024, 0, 1);
const at = (week, weekday, hour = 10) =>
  new Date(MONDAY + (week * 7 + weekday) * DAY_MS + hour * 3_600_000).toISOString();

/** 32 weeks from Monday 2024-01-01: a three-day run in week 2, no commits in weeks 10 to 13. */
function historyCommits() {
  const commits = [];
  let py = 0;
  let go = 0;
  let ts = 0;
  const add = (week, weekday, author, files) => commits.push({ date: at(week, weekday), author, files });
  add(0, 0, ada, { "app.py": codeLines("value = ", (py += 40)), "README.md": "# Fixture\n" });
  add(0, 2, bob, { "server.go": codeLines("var v", (go += 15)) });
  for (const weekday of [0, 1, 2]) add(2, weekday, ada, { "app.py": codeLines("value = ", (py += 12)) });
  for (let week = 3; week < 32; week++) {
    if (week >= 10 && week <= 13) continue;
    const weekday = (week * 3) % 7;
    if (week === 20) add(week, weekday, ada, { "app.py": codeLines("value = ", (py -= 30)) });
    else if (week % 3 === 0) add(week, weekday, bob, { "server.go": codeLines("var v", (go += 9)) });
    else if (week === 7 || week === 25) add(week, weekday, cy, { "ui.ts": codeLines("let t", (ts += 6)) });
    else
      add(week, weekday, ada, {
        "app.py": codeLines("value = ", (py += 20)),
        "README.md": `# Fixture\nweek ${week}\n`,
      });
  }
  return commits;
}

const invokeCli = (command, path) =>
  JSON.parse(execFileSync(binary, ["invoke", command, JSON.stringify({ path })], { encoding: "utf8" }));

const grouped = new Intl.NumberFormat("en-US", { maximumFractionDigits: 3 });
const whole = (n) => grouped.format(Math.max(0, Math.round(n)));

// The figures the evolution tab must show, worked out here from the native rows.
function expectedEvolution(rows) {
  const dayOf = (date) => Math.floor(Date.parse(`${date}T00:00:00Z`) / DAY_MS);
  const days = [...new Set(rows.map((row) => dayOf(row.date)))].sort((a, b) => a - b);
  const mondayOf = (day) => day - ((new Date(day * DAY_MS).getUTCDay() + 6) % 7);
  let streak = 0;
  let run = 0;
  let gap = 0;
  days.forEach((day, i) => {
    run = i > 0 && day === days[i - 1] + 1 ? run + 1 : 1;
    streak = Math.max(streak, run);
    if (i > 0) gap = Math.max(gap, day - days[i - 1] - 1);
  });
  const sum = (key) => rows.reduce((total, row) => total + row[key], 0);
  const weeks = new Set(days.map(mondayOf));
  return {
    values: {
      snapshots: grouped.format(rows.length),
      activity: `${weeks.size} weeks`,
      age: grouped.format(days.at(-1) - days[0]),
      cumulated: `+${grouped.format(sum("additions"))}/-${grouped.format(sum("deletions"))}`,
      "peak-loc": grouped.format(Math.max(...rows.map((row) => row.total_loc))),
      "biggest-bump": `+${grouped.format(Math.max(...rows.map((row) => row.additions)))}`,
      "longest-streak": grouped.format(streak),
      "longest-inactivity": grouped.format(gap),
    },
    activeDays: `${days.length} days`,
    weeklyRows: weeks.size,
    dailyRows: days.length,
  };
}

const statValues = (driver) =>
  driver.executeScript(`
    const ids = ['snapshots', 'activity', 'age', 'cumulated', 'peak-loc', 'biggest-bump', 'longest-streak', 'longest-inactivity'];
    return Object.fromEntries(ids.map((id) => [id, document.querySelector('[data-testid="stat-' + id + '-value"]').textContent]));`);

/** How many pixels of the chart's canvas are painted (not white or transparent), and a digest of them. */
const canvasInk = (driver, id) =>
  driver.executeScript(
    `const canvas = document.querySelector('[data-testid="' + arguments[0] + '"] canvas');
     if (!canvas) return null;
     const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
     let ink = 0, digest = 0;
     for (let i = 0; i < data.length; i += 4) {
       if (data[i + 3] > 0 && (data[i] < 235 || data[i + 1] < 235 || data[i + 2] < 235)) ink++;
       digest = (digest * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 13) >>> 0;
     }
     return { ink, digest, width: canvas.width, height: canvas.height };`,
    id,
  );

/** Waits until the chart has drawn a picture (its animation may still run) and returns its ink. */
async function drawnChart(driver, id) {
  await waitFor(
    driver,
    async () => (await element(driver, id).then((el) => el.getAttribute("data-rendered"))) === "true",
    `${id} drawn`,
    20_000,
  );
  let ink;
  try {
    await waitFor(
      driver,
      async () => (ink = await canvasInk(driver, id)) && ink.ink > 2000,
      `${id} paints its canvas`,
      5_000,
    );
  } catch {
    assert.fail(`${id} paints its canvas (${JSON.stringify(ink)})`);
  }
  return ink;
}

const scrollTo = (driver, id) =>
  driver.executeScript(
    `document.querySelector('[data-testid="' + arguments[0] + '"]').scrollIntoView({ block: 'center' })`,
    id,
  );

/**
 * Brings the chart into view and waits until its picture holds still (any animation
 * over) with ink on it: what a screenshot of it should show.
 */
async function steadyChart(driver, id) {
  await driver.executeScript(
    `document.querySelector('[data-testid="' + arguments[0] + '"]').scrollIntoView({ block: 'nearest' })`,
    id,
  );
  let last = await canvasInk(driver, id);
  await waitFor(
    driver,
    async () => {
      await driver.sleep(300);
      const now = await canvasInk(driver, id);
      const still = now && last && now.digest === last.digest && now.ink > 2000;
      last = now;
      return still;
    },
    `${id} holds still`,
    15_000,
  );
  return last;
}

/** Waits until the chart shows a new picture (after a switch) and returns it. */
async function redrawnChart(driver, id, before) {
  let now;
  await waitFor(
    driver,
    async () => {
      now = await canvasInk(driver, id);
      return now && now.digest !== before.digest && now.ink > 2000;
    },
    `${id} redrawn`,
    10_000,
  );
  return now;
}

async function openTab(driver, id) {
  await driver.findElement(byTestId(`tab-${id}`)).click();
  await waitFor(
    driver,
    async () => (await driver.findElement(byTestId("analysis-view")).getAttribute("data-active-tab")) === id,
    `the ${id} tab`,
  );
}

test("the evolution and contributors tabs show the history of the project", async () => {
  const home = makeHome();
  const repo = makeRepository(join(home.root, "fixture", "history"), historyCommits());
  const activity = invokeCli("get_commit_activity", repo);
  const dashboard = invokeCli("get_contributors_dashboard_data", repo);
  const expected = expectedEvolution(activity);
  assert.ok(expected.weeklyRows > 26, "the fixture spans more than 26 active weeks");

  const app = await startFrame({ home, dialogAnswer: repo });
  const { driver } = app;
  try {
    await driver.findElement(byTestId("scan-new-project")).click();
    await waitFor(
      driver,
      async () => (await driver.findElements(byTestId("analysis-view"))).length > 0,
      "the analysis view",
    );
    await waitFor(
      driver,
      async () => (await driver.findElement(byTestId("analysis-view")).getAttribute("data-has-git")) === "true",
      "git detected",
    );

    // Evolution: the figures of the native rows.
    await openTab(driver, "evolution");
    await element(driver, "evolution-content", 30_000);
    assert.deepEqual(await statValues(driver), expected.values);
    assert.equal(await driver.findElement(byTestId("stat-activity-detail")).getText(), expected.activeDays);

    // The stacked areas, on both scales.
    await drawnChart(driver, "loc-chart");
    const snapshots = await steadyChart(driver, "loc-chart");
    const locChart = await driver.findElement(byTestId("loc-chart"));
    assert.equal(await locChart.getAttribute("data-languages"), "3");
    await driver.actions().move({ origin: locChart, x: 100, y: 20 }).perform();
    const tooltip = await waitFor(
      driver,
      async () => {
        const text = await driver.executeScript(
          `const tip = [...document.querySelectorAll('[data-testid="loc-chart"] div')].find((el) => el.style.position === 'absolute' && /\\d{4}-\\d{2}-\\d{2}/.test(el.textContent));
         return tip ? tip.innerText : null;`,
        );
        return text;
      },
      "the tooltip of the evolution chart",
    );
    const tipLines = tooltip.split("\n").filter(Boolean);
    assert.match(tipLines[0], /^2024-\d{2}-\d{2}$/, "titled by the date");
    assert.deepEqual(
      tipLines.filter((line) => /^[A-Za-z]+$/.test(line)).slice(0, 3),
      ["Python", "Go", "TypeScript"],
      "largest language first",
    );
    await app.screenshot("history-evolution");
    await driver.findElement(byTestId("loc-scale-time")).click();
    assert.equal(await locChart.getAttribute("data-scale"), "time");
    await redrawnChart(driver, "loc-chart", snapshots);

    // Additions and deletions, weekly with a range selector, then daily.
    await drawnChart(driver, "diff-chart");
    const diffChart = await driver.findElement(byTestId("diff-chart"));
    assert.equal(await driver.findElement(byTestId("diff-title")).getText(), "Weekly Additions / Deletions");
    assert.equal(await diffChart.getAttribute("data-rows"), String(expected.weeklyRows));
    assert.equal(await diffChart.getAttribute("data-range-selector"), "true");
    await scrollTo(driver, "diff");
    const weekly = await steadyChart(driver, "diff-chart");
    await app.screenshot("history-evolution-weekly");
    await driver.findElement(byTestId("diff-mode-daily")).click();
    assert.equal(await driver.findElement(byTestId("diff-title")).getText(), "Daily Additions / Deletions");
    assert.equal(await diffChart.getAttribute("data-rows"), String(expected.dailyRows));
    assert.equal(await diffChart.getAttribute("data-range-selector"), "false");
    await redrawnChart(driver, "diff-chart", weekly);
    await steadyChart(driver, "diff-chart");
    await app.screenshot("history-evolution-daily");

    // Contributors: the dashboard's rows, in rank order.
    await openTab(driver, "contributors");
    await element(driver, "contributors-content", 30_000);
    const ranked = [...dashboard.contributors].sort(
      (a, b) => b.lines - a.lines || b.commits - a.commits || a.pseudo.localeCompare(b.pseudo),
    );
    assert.equal(await driver.findElement(byTestId("main-contributor-pseudo")).getText(), ranked[0].pseudo);
    assert.equal(
      await driver.findElement(byTestId("main-contributor-email")).getText(),
      ranked[0].email || "No public email",
    );
    await drawnChart(driver, "contributors-ring");
    const rows = await driver.executeScript(`
      return [...document.querySelectorAll('[data-testid="contributor-row"]')].map((row) =>
        ['pseudo', 'identity', 'commits', 'lines', 'lines-per-commit'].map((id) => row.querySelector('[data-testid="contributor-' + id + '"]').textContent));`);
    assert.deepEqual(
      rows,
      ranked.map((c) => [c.pseudo, c.email || c.name, whole(c.commits), whole(c.lines), c.lines_per_commit.toFixed(1)]),
    );
    assert.ok(
      rows.some(([pseudo, identity]) => pseudo === "Cy Nomail" && identity === "Cy Nomail"),
      "no email: the name",
    );
    await steadyChart(driver, "contributors-ring");
    await app.screenshot("history-contributors");
    assert.deepEqual(
      app.consoleLines().filter((line) => line.includes("CONSOLE ERROR")),
      [],
    );
  } finally {
    await app.quit();
  }
});
