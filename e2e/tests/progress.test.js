// Long work in the real window, on a generated history that takes seconds
// to compute (history cache off): the evolution tab shows a progress bar whose
// counts advance before the charts appear, and closing the window while the
// history is computed ends the program within a second with the store whole.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { makeHome, repoRoot } from "../lib/app.js";
import { byTestId, element, isPresent, startFrame, waitFor } from "../lib/frame.js";

const COMMITS = 10000;
const FILES = 1500;

/** A work tree whose first-parent history is COMMITS commits long (bench/git_history_gen.py). */
function generatedHistory(dir) {
  mkdirSync(dir, { recursive: true });
  execSync(
    `git init -q -b main && python3 ${JSON.stringify(join(repoRoot, "bench/git_history_gen.py"))} ${COMMITS} ${FILES}` +
      " | git fast-import --quiet && git checkout -q -f main",
    { cwd: dir, env: { ...process.env, GIT_CONFIG_NOSYSTEM: "1", GIT_CONFIG_GLOBAL: "/dev/null" }, stdio: "pipe" },
  );
  return dir;
}

const progressLabel = (driver) =>
  driver.executeScript(
    `const el = document.querySelector('[data-testid="evolution-progress-label"]'); return el ? el.textContent : null;`,
  );
// The bar's label, value and the loading text read at one moment: the work may
// end between two separate reads.
const progressState = (driver) =>
  driver.executeScript(`
    const label = document.querySelector('[data-testid="evolution-progress-label"]');
    if (!label) return null;
    const bar = document.querySelector('[data-testid="evolution-progress"] [role="progressbar"]');
    const loading = document.querySelector('[data-testid="evolution-loading"]');
    return { label: label.textContent, value: bar && Number(bar.getAttribute("aria-valuenow")), loading: loading && loading.textContent };`);
const counts = (label) => label.match(/[\d,]+/g).map((n) => Number(n.replaceAll(",", "")));

async function openEvolution(driver) {
  await waitFor(driver, async () => await isPresent(driver, "analysis-view"), "the analysis view", 60_000);
  await waitFor(
    driver,
    async () => (await driver.findElement(byTestId("analysis-view")).getAttribute("data-has-git")) === "true",
    "git detected",
    120_000,
  );
  await driver.findElement(byTestId("tab-evolution")).click();
}

test("the evolution tab shows the history computed step by step; closing the window stops it at once", async () => {
  const home = makeHome();
  const repo = generatedHistory(join(home.root, "fixture", "long-history"));
  // No cache and one thread: the computation takes several seconds even on a fast machine.
  const env = { TALLYRA_HISTORY_CACHE: "0", TALLYRA_HISTORY_THREADS: "1" };

  let app = await startFrame({ home, dialogAnswer: repo, env });
  try {
    const { driver } = app;
    await driver.findElement(byTestId("scan-new-project")).click();
    await openEvolution(driver);

    let first;
    // The Home HQ may have started the same computation already: the tab shares it.
    await waitFor(driver, async () => (first = await progressLabel(driver)) !== null, "the progress bar", 120_000);
    await app.screenshot("progress-evolution-early");
    let second;
    await waitFor(
      driver,
      async () => (second = await progressState(driver)) !== null && counts(second.label)[0] > counts(first)[0],
      "the bar advancing",
      120_000,
    );
    await app.screenshot("progress-evolution-later");
    for (const label of [first, second.label]) {
      assert.match(label, /^[\d,]+ \/ [\d,]+ commits$/);
      assert.equal(counts(label)[1], COMMITS, "of the whole first-parent chain");
    }
    assert.match(second.loading, /Loading evolution data\.\.\./);
    assert.ok(second.value > 0);

    await element(driver, "evolution-content", 180_000);
    assert.equal(await isPresent(driver, "evolution-progress"), false, "the bar is gone with the charts");
  } finally {
    await app.quit({ keepHome: true });
  }

  // Again on the same store, with a copy of the repository as a new project (the
  // Home HQ computes the saved one meanwhile): the window is closed while the
  // copy's history is computed.
  const copy = join(home.root, "fixture", "long-history-copy");
  execSync(`git clone -q ${JSON.stringify(repo)} ${JSON.stringify(copy)}`, { stdio: "pipe" });
  const store = join(home.configHome, "tallyra", "local_projects.json");
  app = await startFrame({ home, env, dialogAnswer: copy });
  const { driver } = app;
  await driver.findElement(byTestId("scan-new-project")).click();
  await openEvolution(driver);
  await waitFor(driver, async () => (await progressLabel(driver)) !== null, "the computation under way", 120_000);
  await waitFor(driver, async () => readFileSync(store, "utf8").includes("long-history-copy"), "the copy saved");
  const stored = readFileSync(store, "utf8");

  const pid = app.pid();
  const gone = () => !existsSync(`/proc/${pid}`) || readFileSync(`/proc/${pid}/stat`, "utf8").split(" ")[2] === "Z";
  const closedAt = Date.now();
  await driver.close();
  while (!gone() && Date.now() - closedAt < 10_000) await new Promise((resolve) => setTimeout(resolve, 20));
  const took = Date.now() - closedAt;
  await app.quit({ keepHome: true }).catch(() => {}); // the session has lost its window
  assert.ok(gone(), "the program ended");
  assert.ok(took < 1000, `the program ended ${took} ms after the window closed`);
  assert.equal(readFileSync(store, "utf8"), stored, "the store is as it was");
  assert.deepEqual(
    JSON.parse(readFileSync(store, "utf8"))
      .map((p) => p.path)
      .sort(),
    [repo, copy].sort(),
  );
  assert.deepEqual(
    readdirSync(join(home.configHome, "tallyra")).filter((name) => name.includes(".tmp")),
    [],
    "no half-written file",
  );
  rmSync(home.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});
