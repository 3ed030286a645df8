// The four raw exports of a project of 200,000 files whose folder also holds a
// 20,000-commit history, through the export menu: the whole export (click ->
// file written), its phases (the model with the git answers, building the text,
// writing it through the bridge) and the longest time the page went without
// drawing. References of the same run: the page's own JSON.stringify of the same
// rows for the text, Node writing the same bytes for the write.
// Environment: ROUNDS (exports per format; default 3).
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { writeProject } from "./overview.js";

export const FILES = 200_000;
export const COMMITS = 20_000;
const HISTORY_FILES = 500;
const ROUNDS = Number(process.env.ROUNDS ?? 3);
const FORMATS = ["raw-json", "raw-csv", "raw-sql", "raw-xml"];
export const MEASURES = {
  model: "tallyra:export-model",
  text: "tallyra:export-text",
  write: "tallyra:export-write",
};

/** 200,000 files in the work tree (untracked) and a generated first-parent history of 20,000 commits, packed. */
export function writeRepository(root) {
  writeProject(root, FILES);
  const git = (args, input) =>
    execFileSync("git", ["-C", root, ...args], {
      input,
      maxBuffer: 1 << 30,
      env: { ...process.env, GIT_CONFIG_NOSYSTEM: "1" },
    });
  git(["init", "-q", "-b", "main"]);
  const stream = execFileSync(
    "python3",
    [join(import.meta.dirname, "../../git_history_gen.py"), String(COMMITS), String(HISTORY_FILES)],
    { maxBuffer: 1 << 30 },
  );
  git(["fast-import", "--quiet"], stream);
  // Packed the way gc packs a real repository: fast-import's own pack makes each
  // blob a delta of the one written before it, whatever its path, and reading
  // such a history back costs git and libgit2 several times more.
  git(["repack", "-adfq", "--window=10", "--depth=50"]);
}

/** In the page: opens the project and waits for its overview with git history found. */
export const openProject = (app, bench, name) =>
  bench.inPage(
    app,
    async (name) => {
      const row = [...document.querySelectorAll('[data-testid="project-row"]')].find((r) =>
        r.textContent.includes(name),
      );
      row.click();
      await window.__bench.until(() => {
        const view = document.querySelector('[data-testid="analysis-view"]');
        return (
          view?.dataset.hasGit === "true" &&
          document.querySelector('[data-testid="analysis-project-name"]')?.textContent === name &&
          document.querySelector('[data-testid="overview-tab"][data-catalog="loaded"]')
        );
      });
    },
    name,
  );

/** In the page: one export through the menu; its total time, phases and the longest frame gap. */
export const exportOnce = (app, bench, format, measures) =>
  bench.inPage(
    app,
    async (format, measures) => {
      const tools = window.__bench;
      performance.clearMeasures();
      const button = () => document.querySelector('[data-testid="export-button"]');
      button().click();
      await tools.until(() => document.querySelector(`[data-testid="export-option-${format}"]`));
      const stop = tools.watchFrames();
      const started = performance.now();
      document.querySelector(`[data-testid="export-option-${format}"]`).click();
      await tools.until(() => button().dataset.busy === "true");
      await tools.until(() => button().dataset.busy === "false");
      const total = performance.now() - started;
      const { longestGap } = stop();
      const phase = (name) => performance.getEntriesByName(name).at(-1);
      const write = phase(measures.write);
      return {
        total,
        longestGap,
        model: phase(measures.model).duration,
        text: phase(measures.text).duration,
        write: write.duration,
        length: write.detail.length,
      };
    },
    format,
    measures,
  );

/** In the page: JSON.stringify of the rows the export writes, fetched through the commands (not timed). */
const stringifyReference = (app, bench, path) =>
  bench.inPage(
    app,
    async (path) => {
      const call = async (command) =>
        JSON.parse(await window.webkit.messageHandlers.invoke.postMessage(JSON.stringify({ command, args: { path } })));
      const [files, commits, dashboard] = await Promise.all([
        call("scan_directory"),
        call("get_commit_activity"),
        call("get_contributors_dashboard_data"),
      ]);
      const started = performance.now();
      const text = JSON.stringify({ files, commits, contributors: dashboard.contributors }, null, 2);
      return { ms: performance.now() - started, length: text.length };
    },
    path,
  );

export async function run(bench) {
  const folder = await bench.cachedFolder(`export-${FILES}-${COMMITS}`, writeRepository);
  const out = join(tmpdir(), `tallyra-export-bench-${process.pid}`);
  mkdirSync(out, { recursive: true });
  const output = join(out, "export.out");
  const app = await bench.startPage({
    projects: [{ name: "Big", path: folder }],
    env: { TALLYRA_DIALOG_ANSWER: output },
  });
  try {
    // The first scan of the folder and the git probe of its history take longer than a script's usual minute.
    await app.driver.manage().setTimeouts({ script: 30 * 60_000 });
    await openProject(app, bench, "Big");
    await bench.steadyFrames(app);
    const reference = await stringifyReference(app, bench, folder);
    const rows = [];
    const notes = [];
    for (const format of FORMATS) {
      const runs = [];
      for (let i = 0; i < ROUNDS; i++) {
        rmSync(output, { force: true });
        await bench.steadyFrames(app);
        runs.push(await exportOnce(app, bench, format, MEASURES));
      }
      const m = (key) => bench.median(runs.map((r) => r[key]));
      // Reference for the write: Node writing the same bytes to the same disk.
      const bytes = readFileSync(output);
      const started = performance.now();
      writeFileSync(join(out, "node.out"), bytes);
      const nodeWrite = performance.now() - started;
      notes.push(`${format}: ${(statSync(output).size / 1048576).toFixed(1)} MB`);
      rows.push(
        {
          name: `${format}: click -> file written (with the git answers)`,
          ms: m("total"),
        },
        {
          name: `${format}:   model (git answers fetched afresh, figures)`,
          ms: m("model"),
        },
        {
          name: `${format}:   text built in slices`,
          ms: m("text"),
          ref: reference.ms,
          refName: "JSON.stringify of the rows",
        },
        {
          name: `${format}:   written through the bridge`,
          ms: m("write"),
          ref: nodeWrite,
          refName: "Node writing the bytes",
        },
        {
          name: `${format}:   longest frame gap during the export`,
          ms: m("longestGap"),
        },
      );
    }
    console.log(
      `(${FILES.toLocaleString("en-US")} files, ${COMMITS.toLocaleString("en-US")} commits; ${notes.join(", ")}; medians of ${ROUNDS})`,
    );
    bench.printRows("Raw exports of a big project", rows);
  } finally {
    await app.quit();
    rmSync(out, { recursive: true, force: true });
  }
}
