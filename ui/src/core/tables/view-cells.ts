// How the views write a cell: counts never below zero, statistics grouped.
import { formatOneDecimal, formatOneDecimalGrouped, formatPercent, formatWholeNonNegative } from "@/core/format";
import type { Cell } from "./columns";

export function viewCellText(cell: Cell): string {
  switch (cell.kind) {
    case "text":
      return cell.text;
    case "count":
      return formatWholeNonNegative(cell.value);
    case "statistic":
      return formatOneDecimalGrouped(cell.value);
    case "ratio":
      return formatOneDecimal(cell.value);
    case "percent":
      return formatPercent(cell.value);
    case "color":
      return cell.value;
  }
}
