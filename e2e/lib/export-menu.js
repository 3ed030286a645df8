// Helpers for tests of the export menu: opening a saved project's analysis,
// choosing a format and waiting for the export's console verdict.
import { byTestId, element, rowElement, textOf, waitFor } from "./frame.js";

/** The page's "Export successful" and "Export failed: ..." console lines so far. */
export const exportLines = (app) => app.consoleLines().filter((line) => /Export (successful|failed:)/.test(line));

/** Opens a saved project and waits for its analysis with the export button. */
export async function openProject(app, id, name, hasGit) {
  await (await rowElement(app.driver, id)).click();
  await waitFor(
    app.driver,
    async () => (await textOf(app.driver, "analysis-project-name")) === name,
    `the analysis of ${name}`,
  );
  await waitFor(
    app.driver,
    async () =>
      (await app.driver.findElements(byTestId(`analysis-view`))).length > 0 &&
      (await (await element(app.driver, "analysis-view")).getAttribute("data-has-git")) === String(hasGit),
    `git history ${hasGit ? "found" : "absent"}`,
  );
}

/** The menu's section titles and entries in order, or null when it is closed. */
export const menuItems = (app) =>
  app.driver.executeScript(`
    const menu = document.querySelector('[data-testid="export-menu"]');
    return menu && [...menu.querySelectorAll('[data-testid="export-section"], [role="menuitem"]')].map((item) => item.textContent);`);

/** Opens the menu (unless open) and chooses the format. */
export async function chooseFormat(app, id, screenshot) {
  if (!(await menuItems(app))) await (await element(app.driver, "export-button")).click();
  await element(app.driver, "export-menu");
  if (screenshot) await app.screenshot(screenshot);
  await (await element(app.driver, `export-option-${id}`)).click();
}

/** Exports through the menu and waits for the console's verdict; answers the new console lines. */
export async function exportThroughMenu(app, id, screenshot, timeout = 30_000) {
  const before = exportLines(app).length;
  await chooseFormat(app, id, screenshot);
  await waitFor(app.driver, async () => exportLines(app).length > before, `the ${id} export's console line`, timeout);
  await waitFor(
    app.driver,
    async () => await (await element(app.driver, "export-button")).isEnabled(),
    "the export button enabled again",
  );
  return exportLines(app).slice(before);
}
