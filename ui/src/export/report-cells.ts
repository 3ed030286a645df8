// How each text report writes a cell of a table (see core/tables).
import { formatOneDecimal, formatPercent, formatWhole } from "@/core/format";
import type { Cell } from "@/core/tables/columns";
import { escapeXmlText } from "./escape";

/** The cell as plain text; counts through `whole`. */
function plainCell(cell: Cell, whole: (value: number) => string): string {
  switch (cell.kind) {
    case "text":
      return cell.text;
    case "count":
      return whole(cell.value);
    case "statistic":
    case "ratio":
      return formatOneDecimal(cell.value);
    case "percent":
      return formatPercent(cell.value);
    case "color":
      return cell.value;
  }
}

const swatch = (color: string): string =>
  `<span style="display:inline-block;width:10px;height:10px;border-radius:2px;margin-right:6px;background:${escapeXmlText(color)}"></span>${escapeXmlText(color)}`;

/** HTML: text escaped, colours with a swatch. */
export function htmlCell(cell: Cell): string {
  if (cell.kind === "text") return escapeXmlText(cell.text);
  if (cell.kind === "color") return swatch(cell.value);
  return plainCell(cell, formatWhole);
}

/** Markdown: as plain text (the table escapes "|"). */
export const markdownCell = (cell: Cell): string => plainCell(cell, formatWhole);

/** Numbers in LaTeX tables: rounded, without separators. */
export const latexInt = (value: number): string => String(Math.round(value) || 0);

/** LaTeX: as plain text with bare integers (the table escapes the text). */
export const latexCell = (cell: Cell): string => plainCell(cell, latexInt);
