// The XML raw export: the declaration, then on one line an `export` element with
// the generation time, the project, and the files, commits and contributors.
import type { ExportModel } from "./model";
import { rawNumber } from "./numbers";
import { RAW_TABLES, cellText, fieldOf, type RawTable } from "./raw-tables";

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
export function xmlText(text: string): string {
  if (!SPECIAL.test(text)) return text;
  return text.replace(REPLACED, (c) => ENTITIES[c] ?? "\uFFFD");
}

const element = (name: string, content: string) => `<${name}>${content}</${name}>`;

function rowElement(table: RawTable, row: unknown): string {
  let children = "";
  for (const column of table.columns) {
    const value = fieldOf(row, column.name);
    children += element(
      column.name,
      column.kind === "number" ? rawNumber(value) : xmlText(cellText(value, column.kind)),
    );
  }
  return element(table.element, children);
}

/** The XML text in pieces. */
export function* rawXml(model: ExportModel): Generator<string> {
  yield '<?xml version="1.0" encoding="UTF-8"?>\n<export>';
  yield element("generated_at", xmlText(model.generatedAtIso));
  yield element("project_name", xmlText(model.projectName));
  yield element("project_path", xmlText(model.projectPath));
  for (const table of RAW_TABLES) {
    yield `<${table.name}>`;
    for (const row of table.rows(model)) yield rowElement(table, row);
    yield `</${table.name}>`;
  }
  yield "</export>";
}
