// Every language over all projects; the language column stays put while the
// figures scroll sideways.
import { cn } from "@/components/ui/cn";
import { formatWhole } from "@/core/format";
import type { LanguageBreakdownRow } from "./home-insights";

const COLUMNS: [string, keyof LanguageBreakdownRow][] = [
  ["Files", "files"],
  ["Total", "total"],
  ["Code", "code"],
  ["Comments", "comment"],
  ["Blank", "blank"],
];

export function LanguagesBreakdownTable({ rows }: { rows: readonly LanguageBreakdownRow[] }) {
  return (
    <div className="overflow-x-auto rounded-lg border" data-testid="hq-breakdown-scroller">
      <table className="w-full min-w-[36rem] border-separate border-spacing-0 text-sm" data-testid="hq-breakdown-table">
        <thead>
          <tr className="bg-slate-100 text-left text-xs uppercase tracking-wide text-slate-600">
            <th className="sticky left-0 z-10 border-b bg-slate-100 px-4 py-3 font-semibold">Language</th>
            {COLUMNS.map(([label]) => (
              <th key={label} className="border-b px-4 py-3 text-right font-semibold">
                {label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.length === 0 && (
            <tr>
              <td colSpan={COLUMNS.length + 1} className="px-4 py-6 text-center text-muted-foreground">
                No language data available.
              </td>
            </tr>
          )}
          {rows.map((row, index) => {
            const shade = index % 2 === 1 ? "bg-slate-50" : "bg-white";
            return (
              <tr key={row.name} className={shade} data-testid="hq-breakdown-row">
                <td className={cn("sticky left-0 z-10 whitespace-nowrap border-b px-4 py-2.5 font-medium", shade)}>
                  <span className="flex items-center gap-2">
                    <span
                      className="size-2.5 shrink-0 rounded-full"
                      style={{ backgroundColor: row.color }}
                      aria-hidden
                    />
                    {row.name}
                  </span>
                </td>
                {COLUMNS.map(([label, key]) => (
                  <td key={label} className="border-b px-4 py-2.5 text-right text-slate-700">
                    {formatWhole(row[key] as number)}
                  </td>
                ))}
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
