// The evolution tab of a 20,000-commit history with 15 languages (the history of
// bench/git_history_gen.py): the tab opened again with its answer cached, to its
// first painted frame, and each hover update of the lines-of-code chart. The
// first 400 commits of the same history are the reference.
// Goals: first paint < 1.5 s, a hover update < 100 ms.
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { openTab, reopenTab } from "../tabs.js";

const COMMITS = 20_000;
const SHORT = 400;
const ROUNDS = Number(process.env.ROUNDS ?? 5);
const HOVERS = 24;
const repoRoot = resolve(import.meta.dirname, "../../..");

const git = (dir, ...args) =>
  execFileSync("git", ["-C", dir, ...args], {
    encoding: "utf8",
    maxBuffer: 1 << 28,
  });

/** The generated history, packed the way gc packs a real repository. */
function buildLongHistory(dir) {
  git(dir, "init", "-q", "--bare");
  execFileSync(
    "bash",
    [
      "-o",
      "pipefail",
      "-c",
      'python3 "$1" "$2" 5000 wide | git -C "$3" fast-import --quiet',
      "generate",
      join(repoRoot, "bench/git_history_gen.py"),
      String(COMMITS),
      dir,
    ],
    { stdio: ["ignore", "ignore", "inherit"] },
  );
  git(dir, "symbolic-ref", "HEAD", "refs/heads/main");
  git(dir, "repack", "-adfq", "--window=10", "--depth=50");
}

/** The first `SHORT` first-parent commits of the long history, sharing its objects. */
function buildShortHistory(dir, long) {
  git(dir, "init", "-q", "--bare");
  writeFileSync(join(dir, "objects/info/alternates"), `${join(long, "objects")}\n`);
  const head = git(long, "rev-list", "--first-parent", "--reverse", "main").split("\n")[SHORT - 1];
  writeFileSync(join(dir, "HEAD"), `${head}\n`);
}

// In the page: the evolution tab of the open project with both charts drawn.
const evolutionReady = () => {
  const content = document.querySelector('[data-testid="evolution-content"]');
  if (!content) return false;
  const charts = ["loc-chart", "diff-chart"].map((id) => content.querySelector(`[data-testid="${id}"]`));
  return charts.every((chart) => chart && chart.dataset.rendered === "true");
};

/** The points the lines-of-code chart draws for a language. */
const drawnPoints = () => ({
  points: Number(document.querySelector('[data-testid="loc-chart"]').dataset.drawnPoints),
});

/** Moves the mouse across the lines-of-code chart; each move → tooltip changed and painted. */
function hovers(app, bench, count) {
  return bench.inPage(
    app,
    async (count) => {
      const tools = window.__bench;
      const box = document.querySelector('[data-testid="loc-chart"]');
      const canvas = box.querySelector("canvas");
      const rect = canvas.getBoundingClientRect();
      const tooltipText = () =>
        box.children[1] && box.children[1].style.display !== "none" ? box.children[1].textContent : "";
      const times = [];
      for (let i = 0; i < count; i++) {
        const x = rect.left + 80 + ((rect.width - 160) * i) / (count - 1);
        const before = tooltipText();
        const started = performance.now();
        canvas.dispatchEvent(
          new MouseEvent("mousemove", {
            clientX: x,
            clientY: rect.top + rect.height / 2,
            bubbles: true,
          }),
        );
        await tools.until(() => tooltipText() !== before && tooltipText() !== "", 10_000);
        times.push((await tools.nextPaint()) - started);
      }
      return times;
    },
    count,
  );
}

/** The window's floor for any update: a text change in the page → painted. */
function textChanges(app, bench, count) {
  return bench.inPage(
    app,
    async (count) => {
      const tools = window.__bench;
      const title = document.querySelector('[data-testid="loc-evolution-title"]');
      const text = title.textContent;
      const times = [];
      for (let i = 0; i < count; i++) {
        const started = performance.now();
        title.textContent = `${text} ${i}`;
        times.push((await tools.nextPaint()) - started);
      }
      title.textContent = text;
      await tools.nextPaint();
      return times;
    },
    count,
  );
}

export async function run(bench) {
  const long = await bench.cachedFolder(`history-${COMMITS}-wide.git`, buildLongHistory);
  const short = await bench.cachedFolder(`history-${COMMITS}-wide-first-${SHORT}.git`, (dir) =>
    buildShortHistory(dir, long),
  );
  const app = await bench.startPage({
    projects: [
      { name: "Long history", path: long },
      { name: "Short history", path: short },
    ],
  });
  // The first opening waits for the native history reading (tens of seconds).
  await app.driver.manage().setTimeouts({ script: 900_000 });
  try {
    const measure = async (name) => {
      const first = await openTab(app, bench, name, "evolution", evolutionReady.toString(), drawnPoints.toString());
      await bench.steadyFrames(app);
      const rounds = [];
      for (let i = 0; i < ROUNDS; i++) rounds.push(await reopenTab(app, bench, "evolution", evolutionReady.toString()));
      await bench.steadyFrames(app);
      const hover = await hovers(app, bench, HOVERS);
      const floor = await textChanges(app, bench, HOVERS);
      return {
        floor: bench.median(floor),
        ...first,
        paint: bench.median(rounds.map((r) => r.paint)),
        longestGap: Math.max(...rounds.map((r) => r.longestGap)),
        hover: bench.median(hover),
        hoverMax: Math.max(...hover),
      };
    };
    const ref = await measure("Short history");
    const big = await measure("Long history");
    await app.screenshot("bench-evolution-long-history");
    const refName = `${SHORT} commits`;
    const floorName = "a text change painted";
    bench.printRows(
      `Evolution tab, ${COMMITS.toLocaleString("en-US")} commits, 15 languages (${big.points} drawn points a language; first opening with the native answer ${(big.firstOpen / 1000).toFixed(1)} s)`,
      [
        {
          name: "open with the answer cached → first paint (median)",
          ms: big.paint,
          ref: ref.paint,
          refName,
          goal: 1500,
        },
        {
          name: "longest frame gap while opening",
          ms: big.longestGap,
          ref: ref.longestGap,
          refName,
        },
        {
          name: "hover → tooltip painted (median)",
          ms: big.hover,
          ref: big.floor,
          refName: floorName,
          goal: 100,
        },
        {
          name: "hover → tooltip painted (slowest)",
          ms: big.hoverMax,
          ref: big.floor,
          refName: floorName,
          goal: 100,
        },
        {
          name: `hover → tooltip painted, ${refName} (median)`,
          ms: ref.hover,
          ref: ref.floor,
          refName: floorName,
          goal: 100,
        },
      ],
    );
  } finally {
    await app.quit();
  }
}
