// The scan settings view in the real window: it shows the stored settings,
// enables saving only for a real change, saves through the store and reads the
// saved settings back.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { makeHome } from "../lib/app.js";
import { byTestId, element, frameState, keysFor, startFrame, waitFor } from "../lib/frame.js";

const DEFAULT_EXPRESSIONS = [
  "node_modules",
  ".git",
  ".svn",
  ".hg",
  "dist",
  "build",
  "out",
  "target",
  ".next",
  ".vite",
  ".expo",
  ".vscode",
  ".github",
  ".nuxt",
  ".turbo",
  "coverage",
  "__pycache__",
  ".pytest_cache",
  ".venv",
  "var",
  "venv",
  "vendor",
  "bin",
  "obj",
  "CMakeFiles",
  "*lock.*",
  "*lib*",
];

async function openSettings(driver) {
  await driver.findElement(byTestId("nav-settings")).click();
  await element(driver, "settings-view");
  return {
    expressions: await driver.findElement(byTestId("settings-expressions")),
    followLinks: await driver.findElement(byTestId("settings-follow-symlinks")),
    save: await driver.findElement(byTestId("settings-save")),
    count: await driver.findElement(byTestId("settings-expression-count")),
  };
}

test("settings are loaded, edited, saved and read back", async () => {
  const app = await startFrame();
  const { driver } = app;
  try {
    // A fresh store: the editor shows the default settings.
    let view = await openSettings(driver);
    assert.equal(await view.expressions.getAttribute("value"), DEFAULT_EXPRESSIONS.join("\n"));
    assert.equal(await view.count.getText(), "27 expression(s)");
    assert.equal(await view.followLinks.isSelected(), false);
    assert.equal(await view.save.isEnabled(), false);
    assert.equal(await view.save.getText(), "Save Settings");
    await driver.findElement(byTestId("nav-home")).click();
    await element(driver, "home-view");

    const stored = { excluded_expressions: ["dist", "*.log", "dist"], follow_symlinks: false };
    await app.invoke("update_scan_settings", { settings: stored });
    view = await openSettings(driver);
    assert.equal(await view.expressions.getAttribute("value"), "dist\n*.log\ndist", "duplicates are kept");
    assert.equal(await view.count.getText(), "3 expression(s)");
    await app.screenshot("settings");

    // Blank lines, spaces and a checkbox ticked and unticked again are no change.
    await view.expressions.sendKeys(...keysFor("  "), Key.ENTER, Key.ENTER, ...keysFor("   "), Key.ENTER);
    assert.equal(await view.expressions.getAttribute("value"), "dist\n*.log\ndist  \n\n   \n");
    await view.followLinks.click();
    assert.equal(await view.save.isEnabled(), true, "ticking the checkbox is a change");
    await view.followLinks.click();
    assert.equal(await view.count.getText(), "3 expression(s)");
    assert.equal(await view.save.isEnabled(), false, "trailing blanks do not enable Save");

    // A new expression, with spaces around it, and the checkbox.
    await view.expressions.sendKeys(...keysFor("  !src/Generated_Code  "));
    await waitFor(driver, () => view.save.isEnabled(), "a new expression enables Save");
    assert.equal(await view.count.getText(), "4 expression(s)");
    await view.followLinks.click();
    await view.save.click();
    // Saving returns to the home view.
    await element(driver, "home-view");
    assert.equal((await frameState(driver)).view, "dashboard");

    const saved = { excluded_expressions: ["dist", "*.log", "dist", "!src/Generated_Code"], follow_symlinks: true };
    assert.deepEqual(await app.invoke("get_scan_settings"), saved);
    const document = readFileSync(join(app.home.configHome, "tallyra", "scan_settings.json"), "utf8");
    assert.deepEqual(JSON.parse(document), saved);
    assert.deepEqual(Object.keys(JSON.parse(document)), ["excluded_expressions", "follow_symlinks"]);

    view = await openSettings(driver);
    assert.equal(await view.expressions.getAttribute("value"), "dist\n*.log\ndist\n!src/Generated_Code");
    assert.equal(await view.followLinks.isSelected(), true);
    assert.equal(await view.save.isEnabled(), false);

    // Unsaved edits are forgotten when the view is left.
    await view.expressions.sendKeys(Key.ENTER, "tmp");
    await driver.findElement(byTestId("nav-home")).click();
    view = await openSettings(driver);
    assert.equal(await view.expressions.getAttribute("value"), "dist\n*.log\ndist\n!src/Generated_Code");
    assert.deepEqual(app.consoleLines(), []);
  } finally {
    await app.quit();
  }
});

test("a failed load opens empty settings; a failed save alerts and keeps the edits", async () => {
  const home = makeHome();
  // A folder where the settings document belongs: it can be neither read nor written.
  mkdirSync(join(home.configHome, "tallyra", "scan_settings.json"), { recursive: true });
  const app = await startFrame({ home });
  const { driver } = app;
  try {
    const view = await openSettings(driver);
    assert.equal(await view.expressions.getAttribute("value"), "");
    assert.equal(await view.count.getText(), "0 expression(s)");
    assert.equal(await view.followLinks.isSelected(), false);
    await waitFor(
      driver,
      () => app.consoleLines().some((line) => line.includes("CONSOLE ERROR Failed to load scan settings:")),
      "the load failure is logged",
    );

    await view.expressions.sendKeys("dist");
    await view.save.click();
    const alert = await waitFor(
      driver,
      () =>
        driver
          .switchTo()
          .alert()
          .catch(() => null),
      "an alert",
    );
    assert.match(await alert.getText(), /^Failed to save scan settings: Failed to write storage: /);
    await alert.accept();
    assert.equal((await frameState(driver)).view, "settings", "the view stays");
    assert.equal(await view.expressions.getAttribute("value"), "dist");
    assert.equal(await view.save.isEnabled(), true);
    assert.equal(await view.save.getText(), "Save Settings");
    assert.ok(app.consoleLines().some((line) => line.includes("CONSOLE ERROR Failed to save scan settings:")));
  } finally {
    await app.quit();
  }
});
