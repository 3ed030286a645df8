import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { cn } from "@/components/ui/cn";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { formatGrouped, formatOneDecimalGrouped } from "@/core/format";
import type { SummaryRow, SummaryScope } from "@/core/figures/overview-figures";
import { FROM_EXTRA_LARGE, FROM_LARGE, FROM_MEDIUM } from "./responsive-columns";

const BADGE_TINTS: Record<SummaryScope, string> = {
  total: "bg-slate-100 text-slate-700 ring-slate-200",
  code: "bg-blue-50 text-blue-700 ring-blue-200",
  config: "bg-emerald-50 text-emerald-700 ring-emerald-200",
  doc: "bg-amber-50 text-amber-700 ring-amber-200",
};


/** Files, lines and per-file statistics of all files and of each category. */
export function GlobalStatistics({ rows }: { rows: SummaryRow[] }) {
  return (
    <Card data-testid="global-statistics">
      <CardHeader>
        <CardTitle>Global Statistics</CardTitle>
      </CardHeader>
      <CardContent>
        <Table>
          <TableHeader>
            <TableRow>
              <TableHead>Scope</TableHead>
              <TableHead className="text-right">Total Files</TableHead>
              <TableHead className="text-right">Total Lines</TableHead>
              <TableHead className={cn(FROM_MEDIUM, "text-right")}>Mean (lines/file)</TableHead>
              <TableHead className={cn(FROM_LARGE, "text-right")}>Median (lines/file)</TableHead>
              <TableHead className={cn(FROM_EXTRA_LARGE, "text-right")}>Std deviation</TableHead>
            </TableRow>
          </TableHeader>
          <TableBody>
            {rows.map((row) => (
              <TableRow key={row.key} data-testid={`summary-${row.key}`}>
                <TableCell>
                  <span className={cn("inline-flex rounded-md px-2 py-0.5 text-xs font-semibold ring-1 ring-inset", BADGE_TINTS[row.key])}>
                    {row.label}
                  </span>
                </TableCell>
                <TableCell className="text-right tabular-nums">{formatGrouped(row.totalFiles)}</TableCell>
                <TableCell className="text-right tabular-nums">{formatGrouped(row.totalLines)}</TableCell>
                <TableCell className={cn(FROM_MEDIUM, "text-right tabular-nums")}>{formatOneDecimalGrouped(row.mean)}</TableCell>
                <TableCell className={cn(FROM_LARGE, "text-right tabular-nums")}>{formatOneDecimalGrouped(row.median)}</TableCell>
                <TableCell className={cn(FROM_EXTRA_LARGE, "text-right tabular-nums")}>{formatOneDecimalGrouped(row.stdDeviation)}</TableCell>
              </TableRow>
            ))}
          </TableBody>
        </Table>
      </CardContent>
    </Card>
  );
}
