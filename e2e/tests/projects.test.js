// The saved projects in the sidebar of the real window: a folder picked in the
// folder chooser is scanned and listed, rows open their project, and the
// context menu renames and deletes; rows are reordered by dragging. Every
// change is checked in the store too.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { makeHome } from "../lib/app.js";
import {
  byTestId,
  dragRow,
  element,
  frameState,
  hasPointerTool,
  isPresent,
  keysFor,
  projectRows,
  reload,
  rightClickRow,
  rowElement,
  rowIds,
  seedProjects,
  waitFor,
  waitForRowIds,
  startFrame,
  textOf,
} from "../lib/frame.js";

const project = (id, name) => ({ id, name, path: id });

/** The value shown on one of the overview's metric cards (cut with an ellipsis, so read as textContent). */
const metricValue = (driver, id) =>
  driver.executeScript(
    `return document.querySelector('[data-testid="metric-' + arguments[0] + '"] [data-testid="metric-value"]').textContent`,
    id,
  );

/** Waits until the store holds exactly these projects. */
async function waitForStored(app, expected, message = "stored projects") {
  let stored;
  try {
    await waitFor(
      app.driver,
      async () => {
        stored = await app.invoke("load_projects");
        return JSON.stringify(stored) === JSON.stringify(expected);
      },
      message,
    );
  } catch {
    assert.deepEqual(stored, expected, message);
  }
}

async function openContextMenu(driver, id) {
  await rightClickRow(driver, id);
  return element(driver, "project-context-menu");
}

// Right clicks and drags need the real pointer (e2e/tools/xtest_pointer).
const needsPointer = { skip: !hasPointerTool && "xtest_pointer not built" };

function writeFixture(folder, files) {
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(join(folder, name, ".."), { recursive: true });
    writeFileSync(join(folder, name), text);
  }
}

test(
  "a scanned folder is listed and opened; renaming the open project renames its view; deleting it returns home",
  needsPointer,
  async () => {
    const home = makeHome();
    const webapp = join(home.root, "fixture", "webapp");
    const tools = join(home.root, "fixture", "tools");
    writeFixture(webapp, { "src/app.js": "// entry\nconst a = 1;\n\nconsole.log(a);\n", "main.py": "print('hi')\n" });
    writeFixture(tools, { "run.sh": "echo one\necho two\necho three\n" });
    const app = await startFrame({ home, dialogAnswer: webapp });
    const { driver } = app;
    const analysed = async (name) => {
      await waitFor(driver, async () => (await frameState(driver)).view === "analysis", `the analysis of ${name}`);
      return waitFor(
        driver,
        async () => (await textOf(driver, "analysis-project-name")) === name,
        `the analysis shows ${name}`,
      );
    };
    const activeRows = async () => (await projectRows(driver)).filter((row) => row.active).map((row) => row.id);
    try {
      const longName = "A saved project whose name is far too long for the sidebar";
      await seedProjects(app, [project(tools, "Tools"), project("/nowhere/long", longName)]);

      await driver.findElement(byTestId("scan-new-project")).click();
      await analysed("webapp");
      await waitForRowIds(driver, [webapp, tools, "/nowhere/long"], "the scanned folder is listed first");
      assert.deepEqual((await projectRows(driver))[0], { id: webapp, name: "webapp", active: true });
      assert.deepEqual(await activeRows(), [webapp]);
      assert.equal(await metricValue(driver, "total-files"), "2");
      assert.equal(await metricValue(driver, "total-lines"), "5");
      await waitForStored(app, [
        project(webapp, "webapp"),
        project(tools, "Tools"),
        project("/nowhere/long", longName),
      ]);
      // A long name is cut with an ellipsis inside the row.
      const cut = await driver.executeScript(
        `const name = document.querySelectorAll('[data-testid="project-name"]')[2];
       return [getComputedStyle(name).textOverflow, name.scrollWidth > name.clientWidth];`,
      );
      assert.deepEqual(cut, ["ellipsis", true]);
      await app.screenshot("sidebar-projects");

      // A row opens its project without saving it again; the highlight follows.
      await (await rowElement(driver, tools)).click();
      await analysed("Tools");
      assert.equal(await metricValue(driver, "total-files"), "1");
      assert.deepEqual(await activeRows(), [tools]);
      await driver.findElement(byTestId("nav-home")).click();
      await element(driver, "home-view");
      assert.deepEqual(await activeRows(), [], "rows are highlighted only in the analysis view");
      await (await rowElement(driver, webapp)).click();
      await analysed("webapp");
      assert.deepEqual(await rowIds(driver), [webapp, tools, "/nowhere/long"]);

      // Renaming the open project renames it in its view too.
      await openContextMenu(driver, webapp);
      await driver.findElement(byTestId("context-menu-rename")).click();
      await (await element(driver, "project-rename-input")).sendKeys(...keysFor("Web App"), Key.ENTER);
      await analysed("Web App");
      await waitForStored(app, [
        project(webapp, "Web App"),
        project(tools, "Tools"),
        project("/nowhere/long", longName),
      ]);

      // Deleting the open project clears it and returns to the home view.
      await openContextMenu(driver, webapp);
      await driver.findElement(byTestId("context-menu-delete")).click();
      assert.equal(
        await (await element(driver, "delete-confirm-text")).getText(),
        'Delete "Web App" from recent projects?',
      );
      await driver.findElement(byTestId("delete-confirm-button")).click();
      await element(driver, "home-view");
      assert.equal((await frameState(driver)).view, "dashboard");
      await waitForRowIds(driver, [tools, "/nowhere/long"]);
      await waitForStored(app, [project(tools, "Tools"), project("/nowhere/long", longName)]);
      assert.deepEqual(app.consoleLines(), []);
    } finally {
      await app.quit();
    }
  },
);

test(
  "rename: Enter commits the trimmed name; Escape, leaving the field and blanks change nothing",
  needsPointer,
  async () => {
    const app = await startFrame();
    const { driver } = app;
    const alpha = project("/work/alpha", "Alpha");
    const beta = project("/work/beta", "Beta");
    try {
      await seedProjects(app, [alpha, beta]);
      const cases = [
        { typed: "  Renamed  ", end: "enter", name: "Renamed" },
        { typed: "Other", end: "escape", name: "Renamed", clickInside: true },
        { typed: "Other", end: "blur", name: "Renamed" },
        { typed: "   ", end: "enter", name: "Renamed" },
      ];
      let shown = "Alpha";
      for (const { typed, end, name, clickInside } of cases) {
        const label = `${JSON.stringify(typed)} then ${end}`;
        await openContextMenu(driver, alpha.id);
        await driver.findElement(byTestId("context-menu-rename")).click();
        const input = await element(driver, "project-rename-input");
        assert.equal(await input.getAttribute("value"), shown, label);
        assert.equal(
          await driver.executeScript("return document.activeElement.dataset.testid"),
          "project-rename-input",
        );
        assert.equal(await isPresent(driver, "project-context-menu"), false, "the menu closes");
        // The name is selected, so typing replaces it.
        await input.sendKeys(...keysFor(typed));
        assert.equal(await input.getAttribute("value"), typed);
        if (clickInside) {
          await input.click();
          assert.equal((await frameState(driver)).view, "dashboard", "a click in the field opens nothing");
        }
        if (end === "enter") await input.sendKeys(Key.ENTER);
        if (end === "escape") await input.sendKeys(Key.ESCAPE);
        if (end === "blur") await driver.findElement(By.css('[data-testid="projects-section"] h2')).click();
        await waitFor(
          driver,
          async () => !(await isPresent(driver, "project-rename-input")),
          `the rename ends (${label})`,
        );
        shown = name;
        assert.deepEqual(
          (await projectRows(driver)).map((row) => row.name),
          [name, "Beta"],
          label,
        );
        await waitForStored(app, [{ ...alpha, name }, beta], `stored after ${label}`);
      }
      await reload(driver, [alpha.id, beta.id]);
      assert.deepEqual(
        (await projectRows(driver)).map((row) => row.name),
        ["Renamed", "Beta"],
      );
      assert.equal((await frameState(driver)).view, "dashboard");
      assert.deepEqual(app.consoleLines(), []);
    } finally {
      await app.quit();
    }
  },
);

test("delete asks for confirmation; cancelling keeps the project", needsPointer, async () => {
  const app = await startFrame();
  const { driver } = app;
  const projects = ["one", "two", "three"].map((name) => project(`/work/${name}`, name));
  try {
    await seedProjects(app, projects);
    // The menu closes on Escape and on a mouse-down outside it.
    await openContextMenu(driver, projects[1].id);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor(driver, async () => !(await isPresent(driver, "project-context-menu")), "Escape closes the menu");
    await openContextMenu(driver, projects[1].id);
    await driver.findElement(By.css('[data-testid="projects-section"] h2')).click();
    await waitFor(
      driver,
      async () => !(await isPresent(driver, "project-context-menu")),
      "a click outside closes the menu",
    );

    await openContextMenu(driver, projects[1].id);
    await driver.findElement(byTestId("context-menu-delete")).click();
    await element(driver, "delete-confirm-dialog");
    assert.equal(await isPresent(driver, "project-context-menu"), false);
    assert.equal(
      await driver.findElement(byTestId("delete-confirm-text")).getText(),
      'Delete "two" from recent projects?',
    );
    await app.screenshot("delete-confirmation");
    await driver.findElement(byTestId("delete-cancel-button")).click();
    await waitFor(driver, async () => !(await isPresent(driver, "delete-confirm-dialog")), "cancel closes the dialog");
    assert.deepEqual(
      await rowIds(driver),
      projects.map((p) => p.id),
    );
    assert.deepEqual(await app.invoke("load_projects"), projects);

    await openContextMenu(driver, projects[1].id);
    await driver.findElement(byTestId("context-menu-delete")).click();
    await (await element(driver, "delete-confirm-button")).click();
    await waitForRowIds(driver, [projects[0].id, projects[2].id]);
    await waitForStored(app, [projects[0], projects[2]]);
    assert.equal(await isPresent(driver, "delete-confirm-dialog"), false);
    await reload(driver, [projects[0].id, projects[2].id]);
    assert.deepEqual(app.consoleLines(), []);
  } finally {
    await app.quit();
  }
});

test(
  "dragging rows reorders them, also when released outside the list, and the order survives a reload",
  needsPointer,
  async () => {
    const app = await startFrame();
    const { driver } = app;
    const [a, b, c] = ["Alpha", "Beta", "Gamma"].map((name) => project(`/work/${name.toLowerCase()}`, name));
    try {
      await seedProjects(app, [a, b, c]);
      const steps = [
        { drag: a, over: [c], release: "row", order: [b, c, a], label: "the first onto the third" },
        { drag: a, over: [b], release: "row", order: [a, b, c], label: "the third onto the first" },
        {
          drag: a,
          over: [b, c],
          release: "outside",
          order: [b, c, a],
          label: "released outside, onto the last row passed",
        },
        { drag: c, over: [], release: "self", order: [b, c, a], label: "released over itself" },
      ];
      for (const { drag, over, release, order, label } of steps) {
        await dragRow(
          driver,
          drag.id,
          over.map((p) => p.id),
          release,
        );
        await waitForRowIds(
          driver,
          order.map((p) => p.id),
          label,
        );
        await waitForStored(app, order, `stored after ${label}`);
      }
      assert.equal((await frameState(driver)).view, "dashboard", "a drag opens no project");

      await reload(driver, [b.id, c.id, a.id]);
      await app.screenshot("sidebar-reordered");
      assert.deepEqual(app.consoleLines(), []);
    } finally {
      await app.quit();
    }
  },
);
