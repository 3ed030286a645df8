// The front end's frame in the real window: the page loads with its style, the
// sidebar is resized with the mouse and keeps its width across reloads, and
// narrow windows switch to the compact layout.
import { test } from "node:test";
import assert from "node:assert/strict";
import { byTestId, element, frameState, isPresent, reload, startFrame, waitFor } from "../lib/frame.js";

const WIDTH_KEY = "tallyra.sidebar.width";

test("the front end loads in the window with its style and no console errors", async () => {
  const app = await startFrame();
  const { driver } = app;
  try {
    await element(driver, "home-view");
    const page = await driver.executeScript(`
      const probe = document.createElement('div');
      probe.className = 'bg-primary';
      document.body.appendChild(probe);
      const primary = getComputedStyle(probe).backgroundColor;
      probe.remove();
      const body = getComputedStyle(document.body);
      return {
        href: location.href,
        title: document.title,
        lang: document.documentElement.lang,
        background: body.backgroundColor,
        color: body.color,
        font: body.fontFamily,
        primary,
        border: getComputedStyle(document.querySelector('[data-testid="sidebar"]')).borderRightColor,
        logoLoaded: [...document.images].every((image) => image.complete && image.naturalWidth === 1024),
      };`);
    assert.match(page.href, /^tallyra:\/\/app\//);
    assert.equal(page.title, "Tallyra");
    assert.equal(page.lang, "en");
    // The theme tokens reach the page: white background, dark text, blue primary.
    assert.equal(page.background, "rgb(255, 255, 255)");
    assert.equal(page.color, "rgb(2, 8, 23)");
    assert.equal(page.primary, "rgb(37, 99, 235)");
    assert.equal(page.border, "rgb(226, 232, 240)");
    assert.match(page.font, /^-apple-system, BlinkMacSystemFont, "Segoe UI", Roboto/);
    assert.ok(page.logoLoaded, "the packed program icon is shown");

    const state = await frameState(driver);
    assert.deepEqual(
      { view: state.view, compact: state.compact, open: state.sidebarOpen, width: state.sidebarWidth },
      { view: "dashboard", compact: false, open: true, width: 256 },
    );
    assert.equal(state.renderedWidth, 256);
    assert.equal(
      await driver.executeScript(`return localStorage.getItem('${WIDTH_KEY}')`),
      "256",
      "written right after start",
    );
    assert.equal(await driver.findElement(byTestId("no-recent-projects")).getText(), "No recent projects");
    await app.screenshot("frame");
    assert.deepEqual(app.consoleLines(), []);
  } finally {
    await app.quit();
  }
});

test("the sidebar is resized by dragging its handle and keeps its width across a reload", async () => {
  const app = await startFrame();
  const { driver } = app;
  try {
    const handle = await element(driver, "sidebar-resize-handle");
    // The web view honours only the prefixed selection property.
    const bodyStyle = () =>
      driver.executeScript("return [document.body.style.cursor, getComputedStyle(document.body).webkitUserSelect]");
    const widthNow = async () => (await frameState(driver)).sidebarWidth;

    await driver.actions().move({ origin: handle }).press().perform();
    assert.equal(await handle.getAttribute("data-resizing"), "true");
    assert.deepEqual(await bodyStyle(), ["col-resize", "none"]);
    // The width follows the pointer, clamped into 220..460.
    for (const [x, expected] of [
      [400, 400],
      [900, 460],
      [100, 220],
      [333, 333],
    ]) {
      await driver.actions().move({ x, y: 300 }).perform();
      await waitFor(driver, async () => (await widthNow()) === expected, `width ${expected} for pointer x ${x}`);
    }
    await driver.actions().release().perform();
    await waitFor(driver, async () => (await handle.getAttribute("data-resizing")) === "false", "the resize ends");
    const [cursor, selection] = await bodyStyle();
    assert.equal(cursor, "");
    assert.notEqual(selection, "none");
    // Moving the mouse after the release changes nothing.
    await driver.actions().move({ x: 260, y: 300 }).perform();
    assert.equal(await widthNow(), 333);
    assert.equal(await driver.executeScript(`return localStorage.getItem('${WIDTH_KEY}')`), "333");

    await reload(driver);
    const state = await frameState(driver);
    assert.equal(state.sidebarWidth, 333);
    assert.equal(state.renderedWidth, 333);

    // A stored width is clamped or replaced by the default when the page starts.
    for (const [stored, expected] of [
      ["1000", 460],
      ["100", 220],
      ["wide", 256],
      ["0", 256],
      ["-5", 256],
    ]) {
      await driver.executeScript(`localStorage.setItem('${WIDTH_KEY}', arguments[0])`, stored);
      await reload(driver);
      assert.equal((await frameState(driver)).renderedWidth, expected, `stored ${stored}`);
      await waitFor(
        driver,
        async () => (await driver.executeScript(`return localStorage.getItem('${WIDTH_KEY}')`)) === String(expected),
        `stored width ${expected} after starting with ${stored}`,
      );
    }
  } finally {
    await app.quit();
  }
});

test("below 1024 px the frame is compact: the sidebar floats and closes after an action", async () => {
  const app = await startFrame();
  const { driver } = app;
  // Resizes the window and waits until the frame has seen it.
  const resize = async (width) => {
    await driver.manage().window().setRect({ width, height: 900 });
    await waitFor(
      driver,
      async () => {
        const state = await frameState(driver);
        return state.innerWidth === width && state.compact === width < 1024;
      },
      `the frame at width ${width}`,
    );
  };
  // Waits for the sidebar's state and for its slide (200 ms on compact windows) to end.
  const sidebarOpen = async (open) =>
    waitFor(
      driver,
      async () => {
        const state = await frameState(driver);
        return state.sidebarOpen === open && (open ? state.sidebarLeft === 0 : state.sidebarRight <= 0);
      },
      `sidebar ${open ? "open" : "closed"}`,
    );
  try {
    await element(driver, "home-view");
    await resize(1024);
    let state = await frameState(driver);
    assert.deepEqual([state.compact, state.sidebarOpen], [false, true], "exactly 1024 px is not compact");

    await resize(1000);
    await sidebarOpen(false);
    state = await frameState(driver);
    assert.deepEqual([state.compact, state.sidebarOpen], [true, false], "crossing the breakpoint closes the sidebar");
    assert.equal(await isPresent(driver, "sidebar-resize-handle"), false);
    const openButton = await element(driver, "open-sidebar-button");
    assert.equal(await openButton.getAttribute("aria-label"), "Open sidebar");

    await openButton.click();
    await sidebarOpen(true);
    assert.equal(await isPresent(driver, "open-sidebar-button"), false);
    // The sidebar floats over the content, with a layer that closes it.
    const overlay = await element(driver, "sidebar-overlay");
    assert.equal(
      await driver.executeScript(`return getComputedStyle(document.querySelector('[data-testid="sidebar"]')).position`),
      "fixed",
    );
    await app.screenshot("frame-compact");
    await overlay.click();
    await sidebarOpen(false);

    // Actions in the sidebar close it on compact windows.
    await (await element(driver, "open-sidebar-button")).click();
    await sidebarOpen(true);
    await driver.findElement(byTestId("nav-settings")).click();
    await element(driver, "settings-view");
    assert.equal((await frameState(driver)).view, "settings");
    await sidebarOpen(false);

    // A page started on a narrow window starts compact, with the sidebar closed.
    await reload(driver);
    state = await frameState(driver);
    assert.deepEqual([state.compact, state.sidebarOpen], [true, false]);

    await resize(1200);
    await sidebarOpen(true);
    state = await frameState(driver);
    assert.deepEqual([state.compact, state.sidebarOpen], [false, true], "widening reopens the sidebar");
    assert.equal(await isPresent(driver, "sidebar-overlay"), false);
    assert.ok(await isPresent(driver, "sidebar-resize-handle"));

    // The toggle closes and reopens the sidebar on wide windows too.
    await driver.findElement(byTestId("sidebar-toggle")).click();
    await sidebarOpen(false);
    await (await element(driver, "open-sidebar-button")).click();
    await sidebarOpen(true);
    assert.deepEqual(app.consoleLines(), []);
  } finally {
    await app.quit();
  }
});
