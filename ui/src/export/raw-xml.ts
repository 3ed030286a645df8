// The XML raw export: the declaration, then on one line an `export` element with
// the generation time, the project, and the files, commits and contributors.
import type { ExportModel } from "./model";
import { escapeXmlText } from "./escape";
import { rawNumber } from "./numbers";
import { RAW_TABLES, cellText, fieldOf, type RawTable } from "./raw-tables";

const element = (name: string, content: string) => `<${name}>${content}</${name}>`;

function rowElement(table: RawTable, row: unknown): string {
  let children = "";
  for (const column of table.columns) {
    const value = fieldOf(row, column.name);
    children += element(
      column.name,
      column.kind === "number" ? rawNumber(value) : escapeXmlText(cellText(value, column.kind)),
    );
  }
  return element(table.element, children);
}

/** The XML text in pieces. */
export function* rawXml(model: ExportModel): Generator<string> {
  yield '<?xml version="1.0" encoding="UTF-8"?>\n<export>';
  yield element("generated_at", escapeXmlText(model.generatedAtIso));
  yield element("project_name", escapeXmlText(model.projectName));
  yield element("project_path", escapeXmlText(model.projectPath));
  for (const table of RAW_TABLES) {
    yield `<${table.name}>`;
    for (const row of table.rows(model)) yield rowElement(table, row);
    yield `</${table.name}>`;
  }
  yield "</export>";
}
