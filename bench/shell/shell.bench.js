// The window's costs, measured on the real program: start to first paint,
// memory with an empty store, and delivering a 20 MB answer to the page.
// Run through bench/shell/run.sh (display and driver). Each figure is printed
// with a reference measured in the same run.
import { test } from "node:test";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startApp } from "../../e2e/lib/app.js";

const rounds = Number(process.env.ROUNDS ?? 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const row = (name, value, unit, reference, referenceName) =>
  console.log(
    `${name.padEnd(34)} ${value.toFixed(0).padStart(7)} ${unit.padEnd(3)}` +
      (reference ? `  ${(value / reference).toFixed(2)}x ${referenceName} (${reference.toFixed(0)} ${unit})` : ""),
  );

// Proportional set size of a process and everything it started (the web
// and network processes of WebKit).
function pssOfTree(rootPid) {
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
  let total = 0;
  let processes = 0;
  const visit = (pid) => {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      total += Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]);
      processes += 1;
    } catch {}
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(rootPid);
  return { megabytes: total / 1024, processes };
}

const firstPaint = (app) =>
  app.driver.executeScript(
    `const paint = performance.getEntriesByType('paint');
   const entry = paint.find((p) => p.name === 'first-contentful-paint') ?? paint[0];
   return entry ? performance.timeOrigin + entry.startTime : null;`,
  );

test("window costs", async () => {
  const cold = [],
    warm = [],
    memory = [],
    deliver = [],
    parse = [];
  for (let i = 0; i < rounds; i++) {
    const app = await startApp();
    try {
      await app.driver.wait(async () => (await firstPaint(app)) !== null, 10_000);
      cold.push((await firstPaint(app)) - app.launchedAt());
      // Reference: the same page painted again by the already running program.
      const reloadStart = await app.driver.executeScript("return Date.now()");
      await app.driver.executeScript("location.reload()");
      await app.driver.wait(async () => {
        const t = await firstPaint(app);
        return t !== null && t > reloadStart;
      }, 10_000);
      warm.push((await firstPaint(app)) - reloadStart);

      await new Promise((r) => setTimeout(r, 1500)); // let start-up settle
      const tree = pssOfTree(app.pid());
      memory.push(tree.megabytes);
      if (i === 0) console.log(`(memory of ${tree.processes} processes)`);

      // A 20 MB answer shaped like a scan: an array of per-file records.
      const records = [];
      let size = 2;
      for (let n = 0; size < 20 * 1024 * 1024; n++) {
        const record = {
          language: "TypeScript",
          lines: n % 997,
          comments: n % 31,
          blank: n % 17,
          path: `/home/user/projects/big/src/module_${n % 500}/component_${n}.tsx`,
        };
        size += JSON.stringify(record).length + 1;
        records.push(record);
      }
      const file = join(app.home.home, "answer.json");
      const text = JSON.stringify(records);
      writeFileSync(file, text);
      const timing = await app.driver.executeAsyncScript(
        `const [message, done] = arguments;
         const t0 = performance.now();
         window.webkit.messageHandlers.shell.postMessage(message).then((answer) => {
           const t1 = performance.now();
           const value = JSON.parse(JSON.parse(answer));
           const t2 = performance.now();
           // Reference: parsing the same text when it is already in the page.
           const copy = JSON.parse(answer);
           const t3 = performance.now();
           JSON.parse(copy);
           const t4 = performance.now();
           done({ total: t2 - t0, parse: t4 - t3, length: value.length });
         }, (e) => done({ error: e.message }));`,
        JSON.stringify({ op: "fs.read_text", path: file }),
      );
      if (timing.error) throw new Error(timing.error);
      if (timing.length !== records.length) throw new Error("answer lost records");
      deliver.push(timing.total);
      parse.push(timing.parse);
      if (i === 0) console.log(`(answer: ${(text.length / 1048576).toFixed(1)} MB, ${records.length} records)`);
    } finally {
      await app.quit();
    }
  }
  row("start to first paint", median(cold), "ms", median(warm), "of a reload");
  row("memory, empty store (PSS, all)", median(memory), "MB");
  row("20 MB answer delivered + parsed", median(deliver), "ms", median(parse), "of JSON.parse alone");
});
