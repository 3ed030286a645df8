// The Home HQ over PROJECTS saved copies of a generated repository of real size.
// Reference: the same scan_directory and get_commit_activity calls run one after
// another through `build/tallyra invoke`, measured in the same run, alternating
// with the window's rounds. Also the time from a start until the stored aggregate
// is on screen, beside the page's first paint. Run through bench/home/run.sh.
import { test } from "node:test";
import { execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { binary, makeHome, repoRoot } from "../../e2e/lib/app.js";
import { startFrame, waitFor } from "../../e2e/lib/frame.js";

const PROJECTS = Number(process.env.PROJECTS ?? 20);
const COMMITS = Number(process.env.COMMITS ?? 1500);
const FILES = Number(process.env.FILES ?? 2000);
const ROUNDS = Number(process.env.ROUNDS ?? 2);
const STARTS = Number(process.env.STARTS ?? 3);
const DATA = process.env.BENCH_DATA ?? "/tmp/tallyra-bench";

const NAMES = [
  "api-gateway",
  "Payments Platform Monorepo Service",
  "web",
  "mobile-app",
  "Data Pipeline Orchestrator",
  "auth",
  "search-indexer",
  "Internal Developer Tooling Suite",
  "billing",
  "notifications",
  "docs-site",
  "cli",
  "Machine Learning Feature Store",
  "scheduler",
  "gateway-sidecar",
  "analytics",
  "infra",
  "design-system",
  "Customer Support Ticketing Backend",
  "edge-cache",
];

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const row = (name, ms, reference, referenceName) =>
  console.log(
    `${name.padEnd(44)} ${ms.toFixed(0).padStart(7)} ms` +
      (reference ? `  ${(ms / reference).toFixed(2)}x ${referenceName} (${reference.toFixed(0)} ms)` : ""),
  );

/** The generated repository, made once per size and kept under BENCH_DATA. */
function sourceRepository() {
  const dir = join(DATA, `home-hq-source-${COMMITS}-${FILES}`);
  if (existsSync(join(dir, ".ready"))) return dir;
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  execFileSync("git", ["init", "-q", "-b", "main"], { cwd: dir });
  execFileSync(
    "sh",
    ["-c", `python3 "${join(repoRoot, "bench/git_history_gen.py")}" ${COMMITS} ${FILES} | git fast-import --quiet`],
    { cwd: dir, stdio: ["ignore", "ignore", "inherit"] },
  );
  execFileSync("git", ["checkout", "-q", "-f", "main"], { cwd: dir });
  writeFileSync(join(dir, ".git", "tallyra-bench-ready"), "");
  writeFileSync(join(dir, ".ready"), "");
  return dir;
}

function cliEnv(home) {
  return { ...process.env, HOME: home.home, XDG_CONFIG_HOME: home.configHome, XDG_DATA_HOME: home.dataHome };
}

const invoke = (home, command, args) =>
  execFileSync(binary, ["invoke", command, JSON.stringify(args)], { env: cliEnv(home), maxBuffer: 1 << 30 });

/** Every project's scan and commit activity, one command after another. */
function commandLinePass(home, projects) {
  const started = performance.now();
  for (const project of projects) {
    invoke(home, "scan_directory", { path: project.path });
    invoke(home, "get_commit_activity", { path: project.path });
  }
  return performance.now() - started;
}

/**
 * Shows the home view again (settings, then home), which recomputes the
 * aggregate while the last one stays; answers the milliseconds until the fresh
 * one is painted. The page keeps the time itself; the test only polls for it.
 */
async function windowPass(driver) {
  await driver.executeScript(`
    window.__hqPass = null;
    const q = (id) => document.querySelector('[data-testid="' + id + '"]');
    q('nav-settings').click();
    requestAnimationFrame(() => {
      q('nav-home').click();
      const started = performance.now();
      let sawRefresh = false;
      const check = () => {
        if (q('hq-refreshing')) sawRefresh = true;
        else if (sawRefresh && q('hq-dashboard')) {
          observer.disconnect();
          requestAnimationFrame(() => { window.__hqPass = performance.now() - started; });
        }
      };
      const observer = new MutationObserver(check);
      observer.observe(document.body, { subtree: true, childList: true });
      check();
    });`);
  return waitFor(driver, () => driver.executeScript("return window.__hqPass"), "the recomputed aggregate", 30 * 60_000);
}

const settled = (driver) =>
  waitFor(
    driver,
    () =>
      driver.executeScript(
        `return !!document.querySelector('[data-testid="hq-dashboard"]') && !document.querySelector('[data-testid="hq-refreshing"]')`,
      ),
    "the fresh aggregate",
    30 * 60_000,
  );

test("Home HQ over many projects", { timeout: 3 * 3600_000 }, async () => {
  const source = sourceRepository();
  const home = makeHome();
  const projects = [];
  for (let i = 0; i < PROJECTS; i++) {
    const path = join(home.root, "projects", `p${String(i + 1).padStart(2, "0")}`);
    cpSync(source, path, { recursive: true });
    rmSync(join(path, ".ready"));
    projects.push({ id: path, name: NAMES[i % NAMES.length] + (i >= NAMES.length ? ` ${i + 1}` : ""), path });
  }
  for (const project of projects) invoke(home, "upsert_project", { project });
  const files = JSON.parse(invoke(home, "scan_directory", { path: projects[0].path })).length;
  const commits = JSON.parse(invoke(home, "get_commit_activity", { path: projects[0].path })).length;
  console.log(`(${PROJECTS} projects, each ${files} scanned files and ${commits} commits; ${ROUNDS} rounds, median)`);

  const cli = [];
  const hq = [];
  let app = await startFrame({ home });
  try {
    await settled(app.driver); // the first computation, which also warms the page cache
    await app.screenshot("bench-home-hq");
    commandLinePass(home, projects); // warm-up of the same kind
    for (let round = 0; round < ROUNDS; round++) {
      cli.push(commandLinePass(home, projects));
      hq.push(await windowPass(app.driver));
    }
  } finally {
    await app.quit({ keepHome: true });
  }

  // Start-up with the stored aggregate: launch -> figures on screen.
  const shown = [];
  const sincePage = [];
  const paint = [];
  for (let i = 0; i < STARTS; i++) {
    app = await startFrame({ home });
    try {
      const marks = await waitFor(
        app.driver,
        () =>
          app.driver.executeScript(`
        const mark = performance.getEntriesByName('home-hq-shown')[0];
        const fcp = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
        return mark && fcp ? { shown: performance.timeOrigin + mark.startTime, page: mark.startTime,
          paint: performance.timeOrigin + fcp.startTime, refreshing: !!document.querySelector('[data-testid="hq-refreshing"]') } : null;`),
        "the stored aggregate",
        60_000,
      );
      if (!marks.refreshing) throw new Error("the fresh aggregate came first: not a measure of the stored one");
      shown.push(marks.shown - app.launchedAt());
      sincePage.push(marks.page);
      paint.push(marks.paint - app.launchedAt());
    } finally {
      await app.quit({ keepHome: i + 1 < STARTS });
    }
  }

  row(`command line, ${PROJECTS} x (scan + activity)`, median(cli));
  row("Home HQ in the window", median(hq), median(cli), "command line");
  row("start -> stored aggregate on screen", median(shown), median(paint), "start -> first paint");
  row("page start -> stored aggregate on screen", median(sincePage));
});
