import type { ReactNode } from "react";
import { columnsFor, headerOf, type Column } from "@/core/tables/columns";
import { viewCellText } from "@/core/tables/view-cells";
import { cn } from "./cn";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "./table";

export interface ColumnTableProps<Row, Id extends string> {
  columns: readonly Column<Row, Id>[];
  rows: readonly Row[];
  rowKey: (row: Row) => string;
  rowTestId: (row: Row) => string;
  /** Classes of a column's head and cells (say, hidden below a window width). */
  columnClass?: Partial<Record<Id, string>>;
  /** Cells the view draws itself (a badge, a colour dot) instead of their text. */
  renderCell?: Partial<Record<Id, (row: Row) => ReactNode>>;
}

/** A table of a column list, its cells written as the views write them. */
export function ColumnTable<Row, Id extends string>({
  columns,
  rows,
  rowKey,
  rowTestId,
  columnClass,
  renderCell,
}: ColumnTableProps<Row, Id>) {
  const shown = columnsFor(columns, "view");
  const right = (column: Column<Row, Id>) => column.align === "right";
  return (
    <Table>
      <TableHeader>
        <TableRow>
          {shown.map((column) => (
            <TableHead
              key={column.id}
              className={cn(columnClass?.[column.id], right(column) && "text-right") || undefined}
            >
              {headerOf(column, "view")}
            </TableHead>
          ))}
        </TableRow>
      </TableHeader>
      <TableBody>
        {rows.map((row) => (
          <TableRow key={rowKey(row)} data-testid={rowTestId(row)}>
            {shown.map((column) => (
              <TableCell
                key={column.id}
                className={cn(columnClass?.[column.id], right(column) && "text-right tabular-nums") || undefined}
              >
                {renderCell?.[column.id]?.(row) ?? viewCellText(column.cell(row))}
              </TableCell>
            ))}
          </TableRow>
        ))}
      </TableBody>
    </Table>
  );
}
