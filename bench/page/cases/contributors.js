// The contributors tab of a repository shaped like a busy public project (2,085
// contributors in eight scripts, e2e/lib/busy-repository.js): the tab opened again
// with its answer cached, to its first painted frame, the longest frame gap meanwhile
// (the ring and the table of every contributor), and each hover update of the ring.
// The same shape with 60 contributors is the reference.
// Goals: first paint < 1.5 s, a hover update < 100 ms.
import { makeBusyRepository } from "../../../e2e/lib/busy-repository.js";
import { openTab, reopenTab } from "../tabs.js";

const BIG = 2085;
const SMALL = 60;
const ROUNDS = Number(process.env.ROUNDS ?? 5);
const HOVERS = 24;

// In the page: the contributors tab with its ring drawn and its table filled.
const contributorsReady = () => {
  const ring = document.querySelector('[data-testid="contributors-ring"]');
  return !!ring && ring.dataset.rendered === "true" && !!document.querySelector('[data-testid="contributor-row"]');
};

const tableRows = () => ({
  rows: Number(document.querySelector('[data-testid="contributors-table"]').dataset.count),
  slices: Number(document.querySelector('[data-testid="contributors-ring"]').dataset.slices),
});

/** Moves the mouse around the ring (radius between the inner 55 and outer 110 px); each move → tooltip painted. */
function hovers(app, bench, count) {
  return bench.inPage(
    app,
    async (count) => {
      const tools = window.__bench;
      const box = document.querySelector('[data-testid="contributors-ring"]');
      const canvas = box.querySelector("canvas");
      const rect = canvas.getBoundingClientRect();
      const [cx, cy] = [rect.left + rect.width * 0.5, rect.top + rect.height * 0.45];
      const tooltipText = () =>
        box.children[1] && box.children[1].style.display !== "none" ? box.children[1].textContent : "";
      const times = [];
      let angle = 0;
      for (let i = 0; i < count; i++) {
        const before = tooltipText();
        const started = performance.now();
        // Walk around the ring until the tooltip names another slice (small slices are thin).
        for (let step = 0; step < 72 && tooltipText() === before; step++) {
          angle += 5;
          const rad = (angle * Math.PI) / 180;
          canvas.dispatchEvent(
            new MouseEvent("mousemove", {
              clientX: cx + 82 * Math.cos(rad),
              clientY: cy + 82 * Math.sin(rad),
              bubbles: true,
            }),
          );
          await tools.nextPaint();
        }
        times.push((await tools.nextPaint()) - started);
      }
      return times;
    },
    count,
  );
}

export async function run(bench) {
  const big = await bench.cachedFolder(`busy-${BIG}`, (dir) => makeBusyRepository(dir, { contributors: BIG }));
  const small = await bench.cachedFolder(`busy-${SMALL}`, (dir) => makeBusyRepository(dir, { contributors: SMALL }));
  const app = await bench.startPage({
    projects: [
      { name: "Busy project", path: big },
      { name: "Small project", path: small },
    ],
  });
  await app.driver.manage().setTimeouts({ script: 900_000 });
  try {
    const measure = async (name) => {
      const ready = contributorsReady.toString();
      const first = await openTab(app, bench, name, "contributors", ready, tableRows.toString());
      await bench.steadyFrames(app);
      const rounds = [];
      for (let i = 0; i < ROUNDS; i++) rounds.push(await reopenTab(app, bench, "contributors", ready));
      await bench.steadyFrames(app);
      const hover = await hovers(app, bench, HOVERS);
      return {
        ...first,
        paint: bench.median(rounds.map((r) => r.paint)),
        longestGap: Math.max(...rounds.map((r) => r.longestGap)),
        hover: bench.median(hover),
        hoverMax: Math.max(...hover),
      };
    };
    const ref = await measure("Small project");
    const busy = await measure("Busy project");
    await app.screenshot("bench-contributors-busy-project");
    const refName = `${SMALL} contributors`;
    bench.printRows(
      `Contributors tab, ${busy.rows.toLocaleString("en-US")} contributors in 8 scripts (${busy.slices} ring slices; first opening with the native answer ${(busy.firstOpen / 1000).toFixed(1)} s)`,
      [
        {
          name: "open with the answer cached → first paint (median)",
          ms: busy.paint,
          ref: ref.paint,
          refName,
          goal: 1500,
        },
        {
          name: "longest frame gap while opening",
          ms: busy.longestGap,
          ref: ref.longestGap,
          refName,
        },
        {
          name: "ring hover → tooltip painted (median)",
          ms: busy.hover,
          ref: ref.hover,
          refName,
          goal: 100,
        },
        {
          name: "ring hover → tooltip painted (slowest)",
          ms: busy.hoverMax,
          ref: ref.hoverMax,
          refName,
          goal: 100,
        },
      ],
    );
  } finally {
    await app.quit();
  }
}
