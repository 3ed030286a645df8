// Escapers for text placed in the reports: XML text (HTML report and vector charts)
// and LaTeX text.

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

const LATEX_REPLACEMENTS: Record<string, string> = {
  "\\": "\\textbackslash{}",
  "^": "\\textasciicircum{}",
  "~": "\\textasciitilde{}",
};

/**
 * Escapes text for a LaTeX document: a backslash becomes \textbackslash{}, ^ and ~ their
 * text commands (bare, they are a superscript and a non-breaking space and break or change
 * the text), and _ % & # $ { } get a backslash in front. One pass, so the braces of an
 * inserted command stay as they are.
 */
export function escapeLatex(text: string): string {
  return text.replace(/[\\^~_%&#${}]/g, (c) => LATEX_REPLACEMENTS[c] ?? `\\${c}`);
}
