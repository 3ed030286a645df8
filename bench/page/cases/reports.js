// The aggregated reports of a project of 200,000 files with a 20,000-commit
// history, through the export menu: for HTML, Markdown and LaTeX the whole export
// and the time to build the text (reference: the page's JSON.stringify of the
// model's figures); for the PDF the whole export, the making of the PDF (layout,
// rasterising, pages) and the web process's peak memory (reference: a blank page
// canvas drawn and JPEG-encoded once per page, the floor of the page work).
// Environment: ROUNDS (exports per format; default 3), BENCH_DATA.
import { readFileSync, readdirSync, rmSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { COMMITS, FILES, MEASURES, exportOnce, openProject, writeRepository } from "./export.js";

const ROUNDS = Number(process.env.ROUNDS ?? 3);
const TEXT_FORMATS = ["visual-html", "visual-markdown", "visual-latex"];
const PDF_MEASURE = "tallyra:export-pdf";

/** The web content processes under the program's process. */
function webProcesses(rootPid) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {}
  }
  const found = [];
  const visit = (pid) => {
    try {
      if (readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("WebKitWebProces")) found.push(pid);
    } catch {}
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(rootPid);
  return found;
}

/** Peak resident memory (MB) since the last reset; writing 5 to clear_refs resets it. */
const peakMb = (pid) => Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]) / 1024;
const residentMb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]) / 1024;

/** In the page: the PDF through the menu; total time, the PDF's making and the layout it rasterised. */
const pdfOnce = (app, bench, measure) =>
  bench.inPage(
    app,
    async (measure) => {
      const tools = window.__bench;
      performance.clearMeasures();
      const button = () => document.querySelector('[data-testid="export-button"]');
      button().click();
      await tools.until(() => document.querySelector('[data-testid="export-option-visual-pdf"]'));
      const stop = tools.watchFrames();
      const started = performance.now();
      document.querySelector('[data-testid="export-option-visual-pdf"]').click();
      await tools.until(() => button().dataset.busy === "true");
      await tools.until(() => button().dataset.busy === "false", 1_800_000);
      const total = performance.now() - started;
      const { longestGap } = stop();
      const made = performance.getEntriesByName(measure).at(-1);
      return { total, longestGap, made: made?.duration, ...made?.detail };
    },
    measure,
  );

/** In the page: blank 3,600 × 5,214 canvases filled and JPEG-encoded at 0.95, `pages` times. */
const pageFloor = (app, bench, pages) =>
  bench.inPage(
    app,
    async (pages) => {
      const started = performance.now();
      for (let k = 0; k < pages; k++) {
        const canvas = document.createElement("canvas");
        canvas.width = 3600;
        canvas.height = 5214;
        const context = canvas.getContext("2d");
        context.fillStyle = "#ffffff";
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.fillStyle = "#2563eb";
        context.fillRect(100, 100, 3400, 200);
        await new Promise((resolve) => canvas.toBlob(resolve, "image/jpeg", 0.95));
        canvas.width = canvas.height = 0;
      }
      return performance.now() - started;
    },
    pages,
  );

/** In the page: JSON.stringify of the figures the reports are written from (fetched through the commands, not timed). */
const figuresReference = (app, bench, path) =>
  bench.inPage(
    app,
    async (path) => {
      const call = async (command) =>
        JSON.parse(await window.webkit.messageHandlers.invoke.postMessage(JSON.stringify({ command, args: { path } })));
      const [commits, dashboard] = await Promise.all([
        call("get_commit_activity"),
        call("get_contributors_dashboard_data"),
      ]);
      const started = performance.now();
      JSON.stringify({ commits, dashboard });
      return performance.now() - started;
    },
    path,
  );

export async function run(bench) {
  const folder = await bench.cachedFolder(`export-${FILES}-${COMMITS}`, writeRepository);
  const out = join(tmpdir(), `tallyra-reports-bench-${process.pid}`);
  mkdirSync(out, { recursive: true });
  const output = join(out, "report.out");
  const app = await bench.startPage({
    projects: [{ name: "Big", path: folder }],
    env: { TALLYRA_DIALOG_ANSWER: output },
  });
  try {
    await app.driver.manage().setTimeouts({ script: 30 * 60_000 });
    await openProject(app, bench, "Big");
    await bench.steadyFrames(app);
    const reference = await figuresReference(app, bench, folder);
    const rows = [];
    const notes = [];
    for (const format of TEXT_FORMATS) {
      const runs = [];
      for (let i = 0; i < ROUNDS; i++) {
        rmSync(output, { force: true });
        await bench.steadyFrames(app);
        runs.push(await exportOnce(app, bench, format, MEASURES));
      }
      const m = (key) => bench.median(runs.map((r) => r[key]));
      notes.push(`${format}: ${(statSync(output).size / 1048576).toFixed(1)} MB`);
      rows.push(
        {
          name: `${format}: click -> file written (with the git answers)`,
          ms: m("total"),
        },
        {
          name: `${format}:   text built`,
          ms: m("text"),
          ref: reference,
          refName: "JSON.stringify of the git answers",
          goal: 2000,
        },
        {
          name: `${format}:   longest frame gap during the export`,
          ms: m("longestGap"),
        },
      );
    }

    const [web] = webProcesses(app.pid());
    const pdfRuns = [];
    for (let i = 0; i < ROUNDS; i++) {
      rmSync(output, { force: true });
      await bench.steadyFrames(app);
      const before = residentMb(web);
      writeFileSync(`/proc/${web}/clear_refs`, "5");
      const result = await pdfOnce(app, bench, PDF_MEASURE);
      pdfRuns.push({
        ...result,
        peak: peakMb(web),
        before,
        size: statSync(output).size,
      });
    }
    const m = (key) => bench.median(pdfRuns.map((r) => r[key]));
    const pages = Math.ceil((pdfRuns[0].height * 3) / 5214);
    const floor = await pageFloor(app, bench, pages);
    notes.push(
      `PDF: layout ${pdfRuns[0].width} × ${pdfRuns[0].height} px, ${pages} pages, ${(m("size") / 1048576).toFixed(1)} MB; ` +
        `web process ${m("before").toFixed(0)} MB before, peak ${m("peak").toFixed(0)} MB during the export`,
    );
    rows.push(
      {
        name: "visual-pdf: click -> file written (with the git answers)",
        ms: m("total"),
        goal: 20000,
      },
      {
        name: "visual-pdf:   layout, rasterising and pages",
        ms: m("made"),
        ref: floor,
        refName: `${pages} blank pages drawn and JPEG-encoded`,
      },
      {
        name: "visual-pdf:   longest frame gap during the export",
        ms: m("longestGap"),
      },
    );
    console.log(
      `(${FILES.toLocaleString("en-US")} files, ${COMMITS.toLocaleString("en-US")} commits; ${notes.join("; ")}; medians of ${ROUNDS})`,
    );
    bench.printRows("Aggregated reports of a big project", rows);
  } finally {
    await app.quit();
    rmSync(out, { recursive: true, force: true });
  }
}
