// Helpers for tests that use the front end's frame: finding its parts by their
// data-testid hooks, waiting for the page to settle, reading the project rows,
// and dragging rows with the real X pointer.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { buildDir, startApp } from "./app.js";

export const byTestId = (id) => By.css(`[data-testid="${id}"]`);

/** Waits until `condition()` gives something truthy and returns it. */
export async function waitFor(driver, condition, message, timeout = 10_000) {
  return driver.wait(async () => (await condition()) || false, timeout, message);
}

/** Waits for the element with the test id to be in the page and returns it. */
export async function element(driver, id, timeout = 10_000) {
  return waitFor(driver, async () => (await driver.findElements(byTestId(id)))[0], `no element ${id}`, timeout);
}

/** Starts the program (see startApp) and waits until the page shows its frame. */
export async function startFrame(options) {
  const app = await startApp(options);
  try {
    await element(app.driver, "app-frame");
  } catch (error) {
    await app.quit();
    throw error;
  }
  return app;
}

export const isPresent = async (driver, id) => (await driver.findElements(byTestId(id))).length > 0;

/**
 * The text of the first element with the test id, or null when there is none.
 * WebKitWebDriver's getText answers "" for an element cut with an ellipsis
 * (overflow hidden), so this reads textContent instead.
 */
export const textOf = (driver, id) =>
  driver.executeScript(
    `return document.querySelector('[data-testid="' + arguments[0] + '"]')?.textContent ?? null`,
    id,
  );

/** What the frame shows: its view, compact flag and the sidebar's state. */
export const frameState = (driver) =>
  driver.executeScript(`
    const frame = document.querySelector('[data-testid="app-frame"]');
    const sidebar = document.querySelector('[data-testid="sidebar"]');
    if (!frame || !sidebar) return null;
    return {
      view: frame.dataset.view,
      compact: frame.dataset.compact === 'true',
      sidebarOpen: sidebar.dataset.open === 'true',
      sidebarWidth: Number(sidebar.dataset.width),
      renderedWidth: Math.round(sidebar.getBoundingClientRect().width),
      sidebarLeft: Math.round(sidebar.getBoundingClientRect().left),
      sidebarRight: Math.round(sidebar.getBoundingClientRect().right),
      innerWidth: window.innerWidth,
    };`);

/** The project rows in screen order. */
export const projectRows = (driver) =>
  driver.executeScript(`
    return [...document.querySelectorAll('[data-testid="project-row"]')].map((row) => ({
      id: row.dataset.projectId,
      name: row.querySelector('[data-testid="project-name"]')?.textContent ?? null,
      active: row.dataset.active === 'true',
    }));`);

export const rowIds = async (driver) => (await projectRows(driver)).map((row) => row.id);

/** Waits until the sidebar lists exactly these project ids, in this order. */
export async function waitForRowIds(driver, ids, message = "project rows") {
  let last;
  try {
    await waitFor(
      driver,
      async () => {
        last = await rowIds(driver);
        return JSON.stringify(last) === JSON.stringify(ids);
      },
      message,
    );
  } catch {
    assert.deepEqual(last, ids, message);
  }
}

// WebKitWebDriver types every character with its unshifted key ("A" arrives as
// "a", "_" as "-") and treats Shift as a toggle. So shifted characters of a US
// keyboard are typed as their key between two Shift presses.
const SHIFTED = {
  "~": "`",
  "!": "1",
  "@": "2",
  "#": "3",
  $: "4",
  "%": "5",
  "^": "6",
  "&": "7",
  "*": "8",
  "(": "9",
  ")": "0",
  _: "-",
  "+": "=",
  "{": "[",
  "}": "]",
  "|": "\\",
  ":": ";",
  '"': "'",
  "<": ",",
  ">": ".",
  "?": "/",
};

/** The keys to send (element.sendKeys) so that the field receives exactly `text`. */
export function keysFor(text) {
  return [...text].flatMap((ch) => {
    const base = /[A-Z]/.test(ch) ? ch.toLowerCase() : SHIFTED[ch];
    return base ? [Key.SHIFT, base, Key.SHIFT] : [ch];
  });
}

export const rowSelector = (id) => `[data-testid="project-row"][data-project-id="${id}"]`;
export const rowElement = (driver, id) => driver.findElement(By.css(rowSelector(id)));

/** Reloads the page and waits for the frame to be back with its saved projects loaded. */
export async function reload(driver, ids) {
  // A mark on the old page tells it apart from the new one: the refresh may
  // return while the old page still answers.
  await driver.executeScript("window.__tallyraBeforeReload = true");
  await driver.navigate().refresh();
  await waitFor(
    driver,
    async () =>
      !(await driver.executeScript("return window.__tallyraBeforeReload === true")) &&
      (await frameState(driver)) !== null,
    "the frame after a reload",
  );
  if (ids) await waitForRowIds(driver, ids, "rows after a reload");
}

/** Saves projects straight through the store commands, in this order, and shows them. */
export async function seedProjects(app, projects) {
  for (const project of projects) await app.invoke("upsert_project", { project });
  await app.invoke("set_projects_order", { projects });
  await reload(
    app.driver,
    projects.map((p) => p.id),
  );
}

export const pointerTool = join(buildDir, "e2e/tools/xtest_pointer");
export const hasPointerTool = existsSync(pointerTool);
const pointer = (...args) => execFileSync(pointerTool, args.map(String));

const rowCentre = (driver, id) =>
  driver.executeScript(
    `const box = document.querySelector(arguments[0]).getBoundingClientRect();
     return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];`,
    rowSelector(id),
  );

const rowStyle = (driver, id) =>
  driver.executeScript(
    `const style = getComputedStyle(document.querySelector(arguments[0]));
     return { opacity: style.opacity, ring: style.boxShadow };`,
    rowSelector(id),
  );

/**
 * Right-clicks a project row with the real pointer. WebDriver's simulated right
 * click reports its release as a left one, which the page takes for a click
 * that opens the project.
 */
export async function rightClickRow(driver, id) {
  const [x, y] = await rowCentre(driver, id);
  pointer("move", x, y);
  pointer("down", 3);
  pointer("up", 3);
}

/**
 * Drags a project row with the real pointer: press on it, pass over the rows
 * `over` (each one waits until the page marks it as the drop target), then
 * release on the last of them, on the dragged row itself (`release: 'self'`),
 * or in the content area outside the list (`release: 'outside'`).
 * WebDriver's simulated input starts the page's drag but cannot move a GTK drag,
 * so this goes through the X server (e2e/tools/xtest_pointer).
 */
export async function dragRow(driver, id, over, release = "row") {
  const [x, y] = await rowCentre(driver, id);
  pointer("move", x, y);
  pointer("down");
  // Several small moves past GTK's drag threshold: a single jump is now and
  // then taken before the press and starts no drag.
  for (const step of [4, 8, 12, 16]) {
    await driver.sleep(20);
    pointer("move", x + 2, y + step);
  }
  await waitFor(driver, async () => (await rowStyle(driver, id)).opacity === "0.45", `the drag of ${id} starts`);
  for (const target of over) {
    const [tx, ty] = await rowCentre(driver, target);
    // GTK drops a drag's motion that comes while it still waits for the page's
    // answer to the previous one, so the pointer keeps moving a pixel either way
    // until the page marks the row, as a hand on a real mouse does.
    let nudge = 0;
    await waitFor(
      driver,
      async () => {
        pointer("move", tx + (nudge++ % 2), ty);
        return (await rowStyle(driver, target)).ring.includes("0.45");
      },
      `${target} is the drop target`,
    );
  }
  if (release === "self") pointer("move", x, y);
  if (release === "outside") {
    const [cx, cy] = await driver.executeScript(
      `const box = document.querySelector('[data-testid="content-area"]').getBoundingClientRect();
       return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];`,
    );
    pointer("move", cx, cy);
  }
  pointer("up");
  // The drag state is cleared when the drag ends, however it ended.
  await waitFor(
    driver,
    async () => (await rowStyle(driver, id).catch(() => ({ opacity: "1" }))).opacity === "1",
    `the drag of ${id} ends`,
  );
}
