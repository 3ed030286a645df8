// The overview of a 200,000-file project: first paint when the scan's answer
// lands and when the user switches back to the project, and keystrokes in the
// files explorer's search. The same steps on a 100-file project are the
// references. Goals: first paint < 1 s, a keystroke < 50 ms; frame gaps while
// typing within 1.5x, while opening within 3x and while the Home HQ computes
// within 2x the plain-field typing of the same run.
// Environment: ROUNDS (switches to the project per size; default 5).
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const BIG = 200_000;
const SMALL = 100;
const ROUNDS = Number(process.env.ROUNDS ?? 5);
const EXTENSIONS = ["ts", "go", "py", "rs", "java", "c", "md", "json", "yaml", "css", "html", "sh"];
const FIGURES = "tallyra:overview-figures";

/** `count` files in folders of 100, twelve languages, 1 to 300 lines (every 97th up to 2,000). */
export function writeProject(root, count) {
  let seed = 12345;
  const next = () => (seed = (seed * 1103515245 + 12345) >>> 0);
  for (let i = 0; i < count; i++) {
    const folder = join(root, `pkg${Math.floor(i / 5000)}`, "src", `module${Math.floor(i / 100) % 50}`);
    if (i % 100 === 0) mkdirSync(folder, { recursive: true });
    const lines = i % 97 === 0 ? 600 + (next() % 1400) : 1 + (next() % 300);
    let text = "";
    for (let l = 0; l < lines; l++) text += l % 7 === 0 ? "// c\n" : l % 5 === 0 ? "\n" : "x = 1\n";
    writeFileSync(join(folder, `file${i}.${EXTENSIONS[i % EXTENSIONS.length]}`), text);
  }
}

// In the page: the overview of the named project shows its figures with the
// catalog applied and both charts have drawn.
function overviewShown(name) {
  if (document.querySelector('[data-testid="analysis-project-name"]')?.textContent !== name) return false;
  const tab = document.querySelector('[data-testid="overview-tab"][data-catalog="loaded"]');
  const charts = tab ? [...tab.querySelectorAll("[data-chart]")] : [];
  return charts.length > 0 && charts.every((chart) => chart.dataset.rendered === "true");
}

/** Clicks the project's row in the page and resolves when its overview is painted: { clicked, committed, painted }. */
const clickRowUntilShown = (app, bench, name) =>
  bench.inPage(
    app,
    async (name, shownSource) => {
      const tools = window.__bench;
      const shown = new Function("name", `return (${shownSource})(name)`);
      tools.answers.scan_directory = [];
      tools.recordAnswers("scan_directory");
      performance.clearMeasures();
      const row = [...document.querySelectorAll('[data-testid="project-row"]')].find((r) =>
        r.textContent.includes(name),
      );
      const stop = tools.watchFrames();
      const clicked = performance.now();
      row.click();
      await tools.until(() => shown(name));
      const committed = performance.now();
      const painted = await tools.nextPaint();
      return { clicked, committed, painted, longestGap: stop().longestGap };
    },
    name,
    overviewShown.toString(),
  );

/** The first open: nothing cached, so the page decodes the answer, builds the scan and computes the figures. */
async function openCold(app, bench, name) {
  const { clicked, painted, longestGap } = await clickRowUntilShown(app, bench, name);
  const timings = await bench.inPage(
    app,
    (clicked, painted, measure) => {
      const [answer] = window.__bench.answers.scan_directory;
      const figures = performance.getEntriesByName(measure).at(-1);
      // The Home HQ scans every saved project when the page starts: the open
      // may then find its scan answered already, and only the total is timed.
      if (!answer) return { total: painted - clicked, figures: figures?.duration };
      // Reference: decoding the same answer text alone.
      const started = performance.now();
      JSON.parse(answer.text);
      const parse = performance.now() - started;
      return {
        total: painted - clicked,
        page: painted - answer.at,
        parse,
        figures: figures.duration,
        megabytes: answer.text.length / 1048576,
      };
    },
    clicked,
    painted,
    FIGURES,
  );
  return { ...timings, longestGap };
}

/**
 * From the project back to the Home HQ, which computes its aggregate afresh
 * (scanning every saved project): the longest frame gap from the click until the
 * fresh aggregate is on screen.
 */
const homeHq = (app, bench) =>
  bench.inPage(app, async () => {
    const tools = window.__bench;
    const refreshing = () => document.querySelector('[data-testid="hq-refreshing"]');
    const stop = tools.watchFrames();
    const started = performance.now();
    document.querySelector('[data-testid="nav-home"]').click();
    // The stored aggregate shows at once; the fresh one replaces it when its scans are done.
    await tools.until(refreshing, 20_000).catch(() => {});
    await tools.until(() => document.querySelector('[data-testid="hq-dashboard"]') && !refreshing());
    await tools.nextPaint();
    return { total: performance.now() - started, longestGap: stop().longestGap };
  });

/**
 * From the home view back to the project, whose scan is cached: click → overview
 * painted. The switch also starts a fresh scan; when it lands it replaces the
 * scan and the figures are computed anew: that is timed too, with the longest
 * time the page went without drawing meanwhile.
 */
async function switchBack(app, bench, name) {
  await bench.inPage(app, async () => {
    document.querySelector('[data-testid="nav-home"]').click();
    await window.__bench.until(() => document.querySelector('[data-testid="home-view"]'));
  });
  await bench.steadyFrames(app);
  const { clicked, committed, painted } = await clickRowUntilShown(app, bench, name);
  const landing = await bench.inPage(
    app,
    async (measure) => {
      const tools = window.__bench;
      const stop = tools.watchFrames();
      await tools.until(() => tools.answers.scan_directory.length > 0);
      const figures = await tools.until(() => performance.getEntriesByName(measure)[0]);
      await tools.nextPaint();
      return { figures: figures.duration, longestGap: stop().longestGap };
    },
    FIGURES,
  );
  return { shown: committed - clicked, paint: painted - clicked, ...landing };
}

/**
 * Types the keys into the explorer's search, one at a time. Each keystroke is
 * timed from its keydown to the commit of the filtered rows (script) and to the
 * next paint after it.
 */
async function typeInSearch(app, bench, keys) {
  const field = await app.driver.findElement(bench.byTestId("explorer-search"));
  await field.click();
  await bench.inPage(app, () => {
    const tools = window.__bench;
    const field = document.querySelector('[data-testid="explorer-search"]');
    const body = document.querySelector('[data-testid="explorer-rows"]');
    tools.keystrokes = [];
    let pending = 0;
    field.addEventListener("keydown", () => (pending = performance.now()), true);
    new MutationObserver(() => {
      if (!pending || body.dataset.settled !== "true") return;
      const started = pending;
      const committed = performance.now();
      pending = 0;
      tools
        .nextPaint()
        .then((painted) => tools.keystrokes.push({ script: committed - started, paint: painted - started }));
    }).observe(body, { attributes: true, childList: true, subtree: true });
    tools.stopFrames = tools.watchFrames();
  });
  for (const [i, key] of keys.entries()) {
    await field.sendKeys(key);
    await bench.inPage(
      app,
      (count) => window.__bench.until(() => window.__bench.keystrokes.length >= count, 30_000),
      i + 1,
    );
  }
  return bench.inPage(app, () => ({ keystrokes: window.__bench.keystrokes, ...window.__bench.stopFrames() }));
}

async function measureProject(app, bench, name, keys) {
  const cold = await openCold(app, bench, name);
  const switches = [];
  for (let i = 0; i < ROUNDS; i++) switches.push(await switchBack(app, bench, name));
  await bench.steadyFrames(app);
  const typing = await typeInSearch(app, bench, keys);
  const m = (values) => bench.median(values);
  return {
    cold,
    shown: m(switches.map((s) => s.shown)),
    paint: m(switches.map((s) => s.paint)),
    figures: m(switches.map((s) => s.figures)),
    landingGap: m(switches.map((s) => s.longestGap)),
    keyScript: m(typing.keystrokes.map((k) => k.script)),
    keyPaint: m(typing.keystrokes.map((k) => k.paint)),
    keyWorst: Math.max(...typing.keystrokes.map((k) => k.paint)),
    typingGap: typing.longestGap,
  };
}

export async function run(bench) {
  const big = await bench.cachedFolder(`files-${BIG}`, (dir) => writeProject(dir, BIG));
  const small = await bench.cachedFolder(`files-${SMALL}`, (dir) => writeProject(dir, SMALL));
  // A query that narrows to a handful of files, erased again, then one that matches nothing.
  const { Key } = bench;
  const keys = [..."file1999", ...Array(8).fill(Key.BACK_SPACE), ..."zqx", ...Array(3).fill(Key.BACK_SPACE)];
  const app = await bench.startPage({
    projects: [
      { name: "Small", path: small },
      { name: "Big", path: big },
    ],
  });
  try {
    const s = await measureProject(app, bench, "Small", keys);
    const b = await measureProject(app, bench, "Big", keys);
    const hq = [];
    for (let i = 0; i < 2; i++) {
      await bench.steadyFrames(app);
      hq.push(await homeHq(app, bench));
    }
    const n = BIG.toLocaleString("en-US");
    console.log(
      `(answer of ${n} files: ${b.cold.megabytes?.toFixed(1) ?? "answered before the open"} MB; medians of ${ROUNDS} switches and ${keys.length} keystrokes)`,
    );
    bench.printRows(
      `Overview of ${n} files (reference: the same on ${SMALL} files, unless named)`,
      [
        {
          name: "switch from Home -> overview in the page (charts drawn)",
          ms: b.shown,
          ref: s.shown,
          refName: "small",
        },
        { name: "switch from Home -> overview first paint", ms: b.paint, goal: 1000, ref: s.paint, refName: "small" },
        {
          name: "keystroke in the search -> rows committed",
          ms: b.keyScript,
          goal: 50,
          ref: s.keyScript,
          refName: "small",
        },
        { name: "keystroke in the search -> next paint", ms: b.keyPaint, goal: 50, ref: s.keyPaint, refName: "small" },
        { name: "slowest keystroke -> next paint", ms: b.keyWorst, ref: s.keyWorst, refName: "small" },
        { name: "longest frame gap while typing", ms: b.typingGap, plainGoal: 1.5, ref: s.typingGap, refName: "small" },
        {
          name: `longest frame gap while typing, ${SMALL} files`,
          ms: s.typingGap,
          plainGoal: 1.5,
        },
        { name: "figures of a fresh scan (all of the overview)", ms: b.figures, ref: s.figures, refName: "small" },
        {
          name: "fresh scan lands: longest frame gap",
          ms: b.landingGap,
          ref: b.cold.parse,
          refName: "JSON.parse of the answer",
        },
        {
          name: "first open: scan answer -> overview painted",
          ms: b.cold.page,
          goal: 1000 + b.cold.parse,
          ref: b.cold.parse,
          refName: "JSON.parse of the answer",
        },
        { name: "first open: longest frame gap (with the scan)", ms: b.cold.longestGap, plainGoal: 3 },
        {
          name: "Home HQ afresh with this project saved: longest frame gap",
          ms: bench.median(hq.map((h) => h.longestGap)),
          plainGoal: 2,
        },
        { name: "Home HQ afresh: click -> fresh aggregate painted", ms: bench.median(hq.map((h) => h.total)) },
        {
          name: "first open: click -> overview painted (with the scan)",
          ms: b.cold.total,
          ref: s.cold.total,
          refName: "small",
        },
      ].filter((row) => row.ms !== undefined),
    );
  } finally {
    await app.quit();
  }
}
