// Tools for the page benchmark cases: the real window with saved projects,
// generated project folders kept between runs, timing scripts run inside the
// page (performance.now, requestAnimationFrame) and printed rows.
//
//   export async function run(bench) {
//     const folder = await bench.cachedFolder('my-tree', (dir) => ...write files...);
//     const app = await bench.startPage({ projects: [{ name: 'Big', path: folder }] });
//     const ms = await bench.inPage(app, async () => { ...; return performance.now() - t0; });
//     bench.printRows('My view', [{ name: 'something', ms, ref, refName: 'the reference' }]);
//     await app.quit();
//   }
import { existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { repoRoot } from "../../e2e/lib/app.js";
import { startFrame, seedProjects, rowElement, element, byTestId, waitFor, keysFor } from "../../e2e/lib/frame.js";

export { byTestId, element, keysFor, rowElement, waitFor };
// The driver's package lives with the e2e tests; cases get its Key and By here.
export const { Key, By } = createRequire(join(repoRoot, "e2e/package.json"))("selenium-webdriver");

/** Where generated projects live between runs. */
export const dataDir = process.env.BENCH_DATA ?? join(tmpdir(), "tallyra-bench-data");

/**
 * The folder `name` under the data folder, built once by `build(path)` (sync or
 * async) and reused by later runs; a build that did not finish is redone.
 */
export async function cachedFolder(name, build) {
  const path = join(dataDir, name);
  const marker = `${path}.complete`;
  if (existsSync(marker)) return path;
  rmSync(path, { recursive: true, force: true });
  mkdirSync(path, { recursive: true });
  const started = Date.now();
  await build(path);
  writeFileSync(marker, "");
  console.log(`(built ${path} in ${((Date.now() - started) / 1000).toFixed(1)} s)`);
  return path;
}

/**
 * The reference of every row: the longest frame gap while typing five characters
 * into the plain text field of the settings view, one key at a time, in this run's
 * window. It is the floor of the set-up (driver, display, machine load); each row
 * prints its ratio to it. Set by `startPage`, or by `measurePlainField`.
 */
export const plainField = { ms: undefined };

/** Types five characters into the settings view's text field and keeps the longest frame gap in `plainField`. */
export async function measurePlainField(app) {
  await inPage(app, async () => {
    document.querySelector('[data-testid="nav-settings"]').click();
    await window.__bench.until(() => document.querySelector('[data-testid="settings-expressions"]'));
  });
  await steadyFrames(app);
  const field = await app.driver.findElement(byTestId("settings-expressions"));
  await field.click();
  await inPage(app, () => (window.__bench.stopFrames = window.__bench.watchFrames()));
  for (const key of "plain") {
    await field.sendKeys(key);
    await inPage(app, () => window.__bench.nextPaint());
  }
  const { longestGap } = await inPage(app, () => window.__bench.stopFrames());
  // Leave the field as it was and go back home, unsaved.
  await field.clear();
  await inPage(app, async () => {
    document.querySelector('[data-testid="nav-home"]').click();
    await window.__bench.until(() => document.querySelector('[data-testid="home-view"]'));
  });
  plainField.ms = longestGap;
  console.log(
    `(reference: typing 5 characters in the settings' text field, longest frame gap ${longestGap.toFixed(1)} ms)`,
  );
  return longestGap;
}

/**
 * Starts the program with its frame, the given saved projects ({ name, path })
 * listed in the sidebar, waits until the page draws steadily and measures the
 * plain-field reference (`plainField`).
 */
export async function startPage({ projects = [], env } = {}) {
  const app = await startFrame({ env });
  try {
    await seedProjects(
      app,
      projects.map(({ name, path }) => ({ id: path, name, path })),
    );
    await homeSettled(app);
    await steadyFrames(app);
    await measurePlainField(app);
    await steadyFrames(app);
  } catch (error) {
    await app.quit();
    throw error;
  }
  return app;
}

/**
 * Waits until the Home HQ has its figures: on start it scans every saved project,
 * and a reference typed while a big first scan runs would time the scan, not the
 * page (the first scan of a 200,000-file project takes minutes here).
 */
async function homeSettled(app) {
  await app.driver.manage().setTimeouts({ script: 30 * 60_000 });
  await inPage(app, () =>
    window.__bench.until(
      () =>
        document.querySelector('[data-testid="home-view"]') &&
        !document.querySelector('[data-testid="hq-loading"], [data-testid="hq-refreshing"]'),
      30 * 60_000,
    ),
  );
}

/**
 * Waits until the page draws at least 20 frames in half a second. A freshly
 * started window may hold its frames back for a few seconds; timing paints
 * before that measures the wait, not the page.
 */
export function steadyFrames(app) {
  return inPage(app, async () => {
    for (const started = performance.now(); performance.now() - started < 60_000;) {
      const stop = window.__bench.watchFrames();
      await new Promise((resolve) => setTimeout(resolve, 500));
      if (stop().frames >= 20) return;
    }
    throw new Error("the page does not draw steadily");
  });
}

// Installed into the page as window.__bench; timing scripts use it.
function pageTools() {
  if (window.__bench) return;
  const bench = {
    /** Resolves once the next frame is painted (a task queued from requestAnimationFrame runs after the paint). */
    nextPaint: () =>
      new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0))),
    /** Resolves with condition()'s first truthy value, checked on every change of the page and every 50 ms. */
    until(condition, timeout = 600_000) {
      return new Promise((resolve, reject) => {
        const started = performance.now();
        let observer;
        let timer;
        const finish = (fn, value) => {
          observer.disconnect();
          clearInterval(timer);
          fn(value);
        };
        const check = () => {
          let value;
          try {
            value = condition();
          } catch (error) {
            return finish(reject, error);
          }
          if (value) return finish(resolve, value);
          if (performance.now() - started > timeout) finish(reject, new Error(`timed out waiting for ${condition}`));
        };
        observer = new MutationObserver(check);
        observer.observe(document.documentElement, {
          subtree: true,
          childList: true,
          attributes: true,
          characterData: true,
        });
        timer = setInterval(check, 50);
        check();
      });
    },
    /** Starts recording frame times; the returned function stops and gives the longest gap between two frames. */
    watchFrames() {
      let last = performance.now();
      let longest = 0;
      let frames = 0;
      let running = true;
      const tick = (now) => {
        if (!running) return;
        longest = Math.max(longest, now - last);
        last = now;
        frames++;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
      return () => {
        running = false;
        return { longestGap: Math.max(longest, performance.now() - last), frames };
      };
    },
    /** Answers of native commands as they arrive: { command: [{ at, text }] }. */
    answers: {},
    /** Records when each answer of the command reaches the page, with its JSON text. */
    recordAnswers(command) {
      const handler = window.webkit.messageHandlers.invoke;
      if (!handler.__benchWrapped) {
        const post = handler.postMessage.bind(handler);
        handler.postMessage = (message) => {
          const { command: name } = JSON.parse(message);
          const reply = post(message);
          if (bench.answers[name])
            reply.then(
              (text) => bench.answers[name].push({ at: performance.now(), text }),
              () => {},
            );
          return reply;
        };
        handler.__benchWrapped = true;
      }
      bench.answers[command] ??= [];
    },
  };
  window.__bench = bench;
}

/**
 * Runs `fn(...args)` in the page and returns its (JSON-able) result. `fn` is sent
 * as source text, so it can use only its arguments and the page, where
 * window.__bench holds the tools above.
 */
export async function inPage(app, fn, ...args) {
  // WebKit's error stacks hold no message: both are sent back.
  const outcome = await app.driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const args = Array.prototype.slice.call(arguments, 0, -1);
     (${pageTools.toString()})();
     Promise.resolve()
       .then(() => (${fn.toString()})(...args))
       .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: error && error.stack ? error.message + ' | ' + error.stack : String(error) }));`,
    ...args,
  );
  if (!outcome.ok) throw new Error(outcome.error);
  return outcome.value;
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

/**
 * Prints rows `{ name, ms, ref?, refName?, goal?, plainGoal? }`: the figure, its
 * ratio to the plain-field typing of this run (and whether it is within
 * `plainGoal` times it), its ratio to the row's own reference, and whether it
 * meets its goal.
 */
export function printRows(title, rows) {
  const lines = [`\n${title}`];
  const plain = plainField.ms;
  if (plain !== undefined) lines.push(`  (x plain: the ratio to typing in the plain field, ${plain.toFixed(1)} ms)`);
  for (const { name, ms, ref, refName, goal, plainGoal } of rows) {
    let line = `  ${name.padEnd(58)} ${ms.toFixed(1).padStart(9)} ms`;
    line += goal === undefined ? "".padEnd(16) : `  ${ms <= goal ? "ok  " : "OVER"} < ${String(goal).padEnd(6)}`;
    if (plain !== undefined) {
      const ratio = ms / plain;
      const verdict = plainGoal === undefined ? "" : ratio <= plainGoal ? ` ok <= ${plainGoal}` : ` OVER ${plainGoal}`;
      line += `  ${ratio.toFixed(2).padStart(6)}x plain${verdict.padEnd(10)}`;
    }
    if (ref !== undefined) line += `  ${(ms / ref).toFixed(2).padStart(7)}x ${refName} (${ref.toFixed(1)} ms)`;
    lines.push(line);
  }
  console.log(lines.join("\n"));
}
