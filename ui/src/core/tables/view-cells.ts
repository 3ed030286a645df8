// How the views write a cell: counts never below zero, statistics grouped.
import { formatOneDecimalGrouped, formatWholeNonNegative } from "@/core/format";
import { cellText, type Cell } from "./columns";

const VIEW_NOTATION = { count: formatWholeNonNegative, statistic: formatOneDecimalGrouped };

export const viewCellText = (cell: Cell): string => cellText(cell, VIEW_NOTATION);
