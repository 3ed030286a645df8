// How each text report writes a cell of a table (see core/tables).
import { formatOneDecimal, formatWhole } from "@/core/format";
import { cellText, type Cell } from "@/core/tables/columns";
import { escapeXmlText } from "./escape";

/** The reports' numbers: whole numbers grouped, statistics with one decimal and no separators. */
const REPORT_NOTATION = { count: formatWhole, statistic: formatOneDecimal };

const swatch = (color: string): string =>
  `<span style="display:inline-block;width:10px;height:10px;border-radius:2px;margin-right:6px;background:${escapeXmlText(color)}"></span>${escapeXmlText(color)}`;

/** HTML: text escaped, colours with a swatch. */
export function htmlCell(cell: Cell): string {
  if (cell.kind === "text") return escapeXmlText(cell.text);
  if (cell.kind === "color") return swatch(cell.value);
  return cellText(cell, REPORT_NOTATION);
}

/** Markdown: as plain text (the table escapes "|"). */
export const markdownCell = (cell: Cell): string => cellText(cell, REPORT_NOTATION);

/** Numbers in LaTeX tables: rounded, without separators. */
export const latexInt = (value: number): string => String(Math.round(value) || 0);

/** LaTeX: as plain text with bare integers (the table escapes the text). */
export const latexCell = (cell: Cell): string => cellText(cell, { count: latexInt, statistic: formatOneDecimal });
