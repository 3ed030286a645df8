// Starts the real program under WebKitWebDriver and talks to it through the
// page, the way the front end does. Each session gets its own temporary home
// (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME) unless the caller passes one.
//
//   const app = await startApp({ dialogAnswer: '/tmp/out.md', env: { ... } });
//   await app.invoke('get_all_languages');        // resolves with the parsed answer
//   await app.shell('fs.write_text', { path, contents });
//   await app.screenshot('welcome');              // artifacts/e2e/welcome.png
//   app.consoleLines();                           // the page's console output so far
//   await app.quit();
//
// scripts/e2e.sh provides the display and the driver (TALLYRA_WEBDRIVER_URL).
import { execFileSync } from "node:child_process";
import { Agent } from "node:http";
import { Builder } from "selenium-webdriver";
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, chmodSync, rmSync, existsSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const binary = process.env.TALLYRA_BINARY ?? join(repoRoot, "build/tallyra");
export const buildDir = dirname(binary);
export const artifactsDir = process.env.TALLYRA_ARTIFACTS ?? join(repoRoot, "artifacts/e2e");
/** scripts/e2e.sh sends the driver's output here; it holds the page's console too. */
export const driverLog = join(artifactsDir, "webdriver.log");

const driverLogSize = () => (existsSync(driverLog) ? statSync(driverLog).size : 0);
const driverLogSince = (offset) =>
  existsSync(driverLog) ? readFileSync(driverLog).subarray(offset).toString("utf8") : "";

// The web view's processes may still write into the home for a moment after the
// window closed; removal retries instead of failing on a folder that just filled.
// The web view's processes may still write their storage for a moment after
// the session ends; a temporary folder left behind then is no test failure.
const removeHome = (home) => {
  try {
    rmSync(home.root, { recursive: true, force: true, maxRetries: 30, retryDelay: 100 });
  } catch (error) {
    console.error(`(left ${home.root}: ${error.message})`);
  }
};

/** How long a new session may take before the start counts as failed. */
const SESSION_START_MS = 60_000;

/** A fresh temporary home with its configuration and data folders. */
export function makeHome() {
  const root = mkdtempSync(join(tmpdir(), "tallyra-e2e-"));
  const home = join(root, "home");
  mkdirSync(join(home, ".config"), { recursive: true });
  mkdirSync(join(home, ".local/share"), { recursive: true });
  return {
    root,
    home,
    configHome: join(home, ".config"),
    dataHome: join(home, ".local/share"),
  };
}

function shellQuote(text) {
  return `'${String(text).replaceAll("'", `'\\''`)}'`;
}

// The driver starts the program with its own environment; a small wrapper
// gives each session the environment it asks for.
function writeLauncher(dir, env) {
  const lines = ["#!/bin/sh"];
  for (const [key, value] of Object.entries(env)) {
    lines.push(value === undefined || value === null ? `unset ${key}` : `export ${key}=${shellQuote(value)}`);
  }
  // The program keeps this shell's process id; note it and the start time.
  lines.push(`echo $$ > ${shellQuote(join(dir, "pid"))}`);
  lines.push(`date +%s%N > ${shellQuote(join(dir, "launched-at"))}`);
  lines.push(`exec ${shellQuote(binary)} "$@"`);
  const path = join(dir, "launch-tallyra.sh");
  writeFileSync(path, lines.join("\n") + "\n");
  chmodSync(path, 0o755);
  return path;
}

/**
 * @param {object} [options]
 * @param {Record<string,string|undefined>} [options.env] extra environment of the program
 * @param {string} [options.dialogAnswer] preset answer of the folder and save dialogs ('' = cancelled)
 * @param {ReturnType<typeof makeHome>} [options.home] reuse a home (e.g. to restart on the same store)
 */
export async function startApp({ env = {}, dialogAnswer, home = makeHome() } = {}) {
  const serverUrl = process.env.TALLYRA_WEBDRIVER_URL;
  if (!serverUrl) throw new Error("TALLYRA_WEBDRIVER_URL is not set: run the tests through scripts/e2e.sh");
  const programEnv = {
    HOME: home.home,
    XDG_CONFIG_HOME: home.configHome,
    XDG_DATA_HOME: home.dataHome,
    TALLYRA_DIALOG_ANSWER: dialogAnswer,
    ...env,
  };
  const launcher = writeLauncher(home.root, programEnv);
  const startedAt = Date.now();
  const logOffset = driverLogSize();
  let driver;
  // A program that cannot start leaves the driver's new-session request pending
  // for ever; the request then fails after a while, with the program's own words.
  const agent = new Agent({ keepAlive: true });
  let timer;
  try {
    const session = new Builder()
      .usingServer(serverUrl)
      .usingHttpAgent(agent)
      .withCapabilities({
        browserName: "Tallyra",
        "webkitgtk:browserOptions": {
          binary: launcher,
          args: ["--automation"],
        },
      })
      .build();
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => {
        agent.destroy();
        reject(
          new Error(
            `the window did not start within ${SESSION_START_MS / 1000} s; driver log: ${driverLogSince(logOffset).trim()}`,
          ),
        );
      }, SESSION_START_MS);
    });
    const started = Promise.resolve(session);
    started.catch(() => {}); // a late failure after the timeout is already reported
    driver = await Promise.race([started, timeout]);
    clearTimeout(timer);
    await driver.manage().setTimeouts({ script: 60_000 });
    await driver.wait(async () => (await driver.executeScript("return document.readyState")) === "complete", 30_000);
  } catch (error) {
    clearTimeout(timer);
    await driver?.quit().catch(() => {});
    removeHome(home);
    throw error;
  }

  const call = async (handler, message) => {
    const outcome = await driver.executeAsyncScript(
      `const [handler, text, done] = arguments;
       window.webkit.messageHandlers[handler].postMessage(text)
         .then((answer) => done({ ok: true, answer }), (error) => done({ ok: false, error: error.message }));`,
      handler,
      JSON.stringify(message),
    );
    if (!outcome.ok) throw new Error(outcome.error);
    return JSON.parse(outcome.answer);
  };

  return {
    driver,
    home,
    startedAt,
    /** The program's process id. */
    pid: () => Number(readFileSync(join(home.root, "pid"), "utf8")),
    /** When the program was started, in milliseconds since the epoch. */
    launchedAt: () => Number(readFileSync(join(home.root, "launched-at"), "utf8")) / 1e6,
    invoke: (command, args = {}) => call("invoke", { command, args }),
    /** The page's console lines printed since this session started ("CONSOLE ERROR ..." and so on). */
    consoleLines: () =>
      driverLogSince(logOffset)
        .split("\n")
        .filter((line) => line.includes("CONSOLE ")),
    shell: (op, params = {}) => call("shell", { op, ...params }),
    async screenshot(name) {
      mkdirSync(artifactsDir, { recursive: true });
      // Let the page paint what it has just changed.
      await driver.executeAsyncScript(
        "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));",
      );
      const path = join(artifactsDir, `${name}.png`);
      // The window's pixels on the display: the web view's own snapshot never
      // answers while it paints without compositing.
      const { x, y, width, height } = await driver.manage().window().getRect();
      execFileSync("import", ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "+repage", path]);
      return path;
    },
    async quit({ keepHome = false } = {}) {
      await driver.quit();
      agent.destroy();
      if (!keepHome) removeHome(home);
    },
  };
}
