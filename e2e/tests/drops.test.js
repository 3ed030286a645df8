// Files dragged onto the window from outside reach the page as the shell's
// drop events, with every dropped path.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { startApp, buildDir } from "../lib/app.js";

const dragTool = join(buildDir, "e2e/tools/xdnd_drag");

async function recordDropEvents(app) {
  await app.driver.executeScript(
    `window.__drops = [];
     for (const name of ['tallyra:drag-hover', 'tallyra:drag-drop', 'tallyra:drag-cancel'])
       window.addEventListener(name, (event) => window.__drops.push([name.slice('tallyra:drag-'.length), event.detail]));`,
  );
}

const dropEvents = (app) => app.driver.executeScript("return window.__drops");

test("dropping files and folders", { skip: !existsSync(dragTool) && "xdnd_drag not built" }, async () => {
  const app = await startApp();
  try {
    const folder = join(app.home.home, "my project");
    const other = join(app.home.home, "other");
    mkdirSync(folder);
    mkdirSync(other);
    await recordDropEvents(app);

    execFileSync(dragTool, ["drop", folder, other]);
    await app.driver.wait(async () => (await dropEvents(app)).some(([kind]) => kind === "drop"), 5000);
    assert.deepEqual(await dropEvents(app), [
      ["hover", { paths: [folder, other] }],
      ["drop", { paths: [folder, other] }],
    ]);
    assert.match(await app.driver.executeScript("return location.href"), /^tallyra:\/\/app\//, "the page stays");

    await app.driver.executeScript("window.__drops = []");
    execFileSync(dragTool, ["cancel", folder]);
    await app.driver.wait(async () => (await dropEvents(app)).some(([kind]) => kind === "cancel"), 5000);
    assert.deepEqual(await dropEvents(app), [
      ["hover", { paths: [folder] }],
      ["cancel", {}],
    ]);
  } finally {
    await app.quit();
  }
});
