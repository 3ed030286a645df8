// The escaper for XML text placed in the reports (HTML report and vector charts);
// LaTeX text has its own module, latex-text.

const XML_ENTITIES: Record<string, string> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&apos;",
};

/** Replaces & < > " ' by their entities; one pass, so an inserted "&" is never escaped again. */
export function escapeXmlText(text: string): string {
  return text.replace(/[&<>"']/g, (c) => XML_ENTITIES[c]);
}
