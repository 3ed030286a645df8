// Runs the page benchmark cases of bench/page/cases/ (all, or those named in
// PAGE_BENCH_CASES), one test each. Started by bench/page/run.sh.
import { test } from "node:test";
import { readdirSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import * as bench from "./lib.js";

const casesDir = join(dirname(fileURLToPath(import.meta.url)), "cases");
const wanted = (process.env.PAGE_BENCH_CASES ?? "").split(/\s+/).filter(Boolean);
const names = readdirSync(casesDir)
  .filter((file) => file.endsWith(".js"))
  .map((file) => file.slice(0, -3))
  .sort();
const unknown = wanted.filter((name) => !names.includes(name));
if (unknown.length) throw new Error(`unknown page bench case(s): ${unknown.join(", ")}; known: ${names.join(", ")}`);

for (const name of names.filter((n) => wanted.length === 0 || wanted.includes(n))) {
  test(name, { timeout: 60 * 60 * 1000 }, async () => {
    const { run } = await import(join(casesDir, `${name}.js`));
    // Other work on the machine shows in every figure; the load says how much.
    const load = () =>
      loadavg()
        .map((l) => l.toFixed(1))
        .join(" ");
    console.log(`(${name}: ${cpus().length} cores, load average ${load()} at the start)`);
    await run(bench);
    console.log(`(${name}: load average ${load()} at the end)`);
  });
}
