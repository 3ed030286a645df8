// The escaper for XML text: the raw XML export, the HTML report and the vector
// charts; LaTeX text has its own module, latex-text.

const ENTITIES: Record<string, string> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&apos;",
  "\r": "&#13;",
};

// The five markup characters; a carriage return, which readers would turn into a
// line feed; and what XML 1.0 cannot hold at all (control characters other than
// tab and line breaks, U+FFFE, U+FFFF, halves of surrogate pairs).
/* eslint-disable no-control-regex -- the control characters are what these match */
const SPECIAL = /[&<>"'\r\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF\uD800-\uDFFF]/;
const REPLACED =
  /[&<>"'\r]|[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
/* eslint-enable no-control-regex */

/**
 * Text content: the ampersand, less-than, greater-than, double and single
 * quotation marks as entities (the ampersand's own replacement is never touched
 * again); a carriage return as a character reference so it reads back unchanged;
 * a character XML 1.0 forbids as U+FFFD.
 */
export function escapeXmlText(text: string): string {
  if (!SPECIAL.test(text)) return text;
  return text.replace(REPLACED, (c) => ENTITIES[c] ?? "\uFFFD");
}
