// Opening a history tab of a saved project and opening it again, timed inside the
// page: shared by the cases of the evolution and contributors tabs.

/**
 * Opens the saved project `name` and its tab `tab` ("evolution", "contributors"),
 * waiting for the first answer (native work included) and for `ready` (a function's
 * source, run in the page). `details` (a function's source) adds the figures it returns.
 * The time runs from the click on the enabled tab.
 */
export function openTab(app, bench, name, tab, ready, details = "() => ({})") {
  return bench.inPage(
    app,
    async (name, tab, ready, details) => {
      const tools = window.__bench;
      const row = [...document.querySelectorAll('[data-testid="project-row"]')].find((r) =>
        r.textContent.includes(name),
      );
      row.click();
      await tools.until(
        () =>
          document.querySelector('[data-testid="analysis-project-name"]')?.textContent === name &&
          document.querySelector('[data-testid="analysis-view"]')?.dataset.hasGit === "true",
      );
      // The tab stays disabled until the project's contributor count is in (it may
      // wait behind the Home HQ's own history calls); a click before that does nothing.
      await tools.until(() => document.querySelector(`[data-testid="tab-${tab}"]`)?.dataset.disabled === "false");
      const started = performance.now();
      document.querySelector(`[data-testid="tab-${tab}"]`).click();
      const isReady = new Function(`return (${ready})()`);
      await tools.until(isReady);
      const firstOpen = (await tools.nextPaint()) - started;
      return { firstOpen, ...new Function(`return (${details})()`)() };
    },
    name,
    tab,
    ready,
    details,
  );
}

/** Leaves the tab, then opens it again with its answer cached: click → first painted frame once `ready`. */
export function reopenTab(app, bench, tab, ready) {
  return bench.inPage(
    app,
    async (tab, ready) => {
      const tools = window.__bench;
      document.querySelector('[data-testid="tab-overview"]').click();
      await tools.until(() => !document.querySelector(`[data-testid="${tab}-tab"]`));
      await tools.nextPaint();
      const stop = tools.watchFrames();
      const clicked = performance.now();
      document.querySelector(`[data-testid="tab-${tab}"]`).click();
      const isReady = new Function(`return (${ready})()`);
      await tools.until(isReady);
      const paint = (await tools.nextPaint()) - clicked;
      return { paint, longestGap: stop().longestGap };
    },
    tab,
    ready,
  );
}
