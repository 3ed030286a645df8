// Lays the HTML report out inside the page, off screen, for the PDF's rasteriser.

export const PDF_ROOT_CLASS = "pdf-export-root";
export const PDF_LAYOUT_WIDTH = 1200;
const ROOT = `.${PDF_ROOT_CLASS}`;

function scopeSelector(selector: string): string {
  if (selector === ROOT || selector.startsWith(`${ROOT} `)) return selector;
  if (selector === ":root") return ROOT;
  if (selector === "*") return `${ROOT}, ${ROOT} *`;
  return `${ROOT} ${selector}`;
}

/**
 * The report's style sheet for the box that stands in for its body: every whole word
 * "body" becomes the box's class, and every other rule is scoped to the box, so the
 * report's ":root" colours (--primary, --border, ...) and its element rules (h1, table,
 * ...) leave the page around it untouched while the box is attached.
 */
export function rerootReportStyles(css: string): string {
  return css.replace(/\bbody\b/g, ROOT).replace(/(^|[{}])([^{}@]+)\{/g, (_, before: string, selectors: string) => {
    const scoped = selectors.split(",").map((s) => scopeSelector(s.trim()));
    return `${before}${/^\s*/.exec(selectors)![0]}${scoped.join(",")}{`;
  });
}

/**
 * Parses the report and attaches it to the page: a white box 1200 px wide, fixed at the
 * top left behind everything and ignoring the pointer, holding the re-rooted style sheet
 * and the report's body. The caller removes it.
 */
export function mountReport(html: string, doc: Document = document): HTMLElement {
  const parsed = new DOMParser().parseFromString(html, "text/html");
  const css = Array.from(parsed.querySelectorAll("style"), (style) => style.textContent ?? "").join("\n");

  const container = doc.createElement("div");
  container.style.cssText =
    `position:fixed;left:0;top:0;z-index:-1;pointer-events:none;width:${PDF_LAYOUT_WIDTH}px;` +
    `max-width:${PDF_LAYOUT_WIDTH}px;background:#ffffff;padding:0;margin:0`;
  const style = doc.createElement("style");
  style.textContent = rerootReportStyles(css);
  const root = doc.createElement("div");
  root.className = PDF_ROOT_CLASS;
  root.append(...Array.from(parsed.body.childNodes, (node) => doc.importNode(node, true)));
  container.append(style, root);
  doc.body.append(container);
  return container;
}

/** The box's full size: the larger of its scroll and client size in each direction. */
export function layoutSize(container: HTMLElement): { width: number; height: number } {
  return {
    width: Math.max(container.scrollWidth, container.clientWidth),
    height: Math.max(container.scrollHeight, container.clientHeight),
  };
}
