import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { cn } from "@/components/ui/cn";
import { ColumnTable } from "@/components/ui/column-table";
import type { SummaryRow, SummaryScope } from "@/core/figures/overview-figures";
import { SUMMARY_COLUMNS } from "@/core/tables/summary-columns";
import { FROM_EXTRA_LARGE, FROM_LARGE, FROM_MEDIUM } from "./responsive-columns";

const BADGE_TINTS: Record<SummaryScope, string> = {
  total: "bg-slate-100 text-slate-700 ring-slate-200",
  code: "bg-blue-50 text-blue-700 ring-blue-200",
  config: "bg-emerald-50 text-emerald-700 ring-emerald-200",
  doc: "bg-amber-50 text-amber-700 ring-amber-200",
};

const COLUMN_CLASS = { mean: FROM_MEDIUM, median: FROM_LARGE, stdDeviation: FROM_EXTRA_LARGE };

const scopeBadge = (row: SummaryRow) => (
  <span
    className={cn("inline-flex rounded-md px-2 py-0.5 text-xs font-semibold ring-1 ring-inset", BADGE_TINTS[row.key])}
  >
    {row.label}
  </span>
);

/** Files, lines and per-file statistics of all files and of each category. */
export function GlobalStatistics({ rows }: { rows: SummaryRow[] }) {
  return (
    <Card data-testid="global-statistics">
      <CardHeader>
        <CardTitle>Global Statistics</CardTitle>
      </CardHeader>
      <CardContent>
        <ColumnTable
          columns={SUMMARY_COLUMNS}
          rows={rows}
          rowKey={(row) => row.key}
          rowTestId={(row) => `summary-${row.key}`}
          columnClass={COLUMN_CLASS}
          renderCell={{ scope: scopeBadge }}
        />
      </CardContent>
    </Card>
  );
}
