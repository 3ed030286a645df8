import { formatOneDecimal, formatWholeNonNegative } from "@/core/format";
import type { Contributor } from "@/core/figures/contributors-model";

/** "Contributors Productivity": one row per contributor, in rank order. */
export function ContributorsTable({ contributors }: { contributors: readonly Contributor[] }) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-sm" data-testid="contributors-table">
        <thead>
          <tr className="border-b text-left text-xs uppercase tracking-wide text-muted-foreground">
            <th className="py-2 pr-3 font-medium">Contributor</th>
            <th className="px-3 py-2 text-right font-medium">Commits</th>
            <th className="px-3 py-2 text-right font-medium">Lines</th>
            <th className="hidden py-2 pl-3 text-right font-medium sm:table-cell">Lines / commit</th>
          </tr>
        </thead>
        <tbody>
          {contributors.map((contributor, rank) => (
            <tr key={`${contributor.key}\u0000${rank}`} className="border-b last:border-0" data-testid="contributor-row">
              <td className="py-2 pr-3">
                <div className="font-semibold" data-testid="contributor-pseudo">
                  {contributor.pseudo}
                </div>
                <div className="text-xs text-muted-foreground" data-testid="contributor-identity">
                  {contributor.email || contributor.name}
                </div>
              </td>
              <td className="px-3 py-2 text-right tabular-nums" data-testid="contributor-commits">
                {formatWholeNonNegative(contributor.commits)}
              </td>
              <td className="px-3 py-2 text-right tabular-nums" data-testid="contributor-lines">
                {formatWholeNonNegative(contributor.lines)}
              </td>
              <td className="hidden py-2 pl-3 text-right tabular-nums sm:table-cell" data-testid="contributor-lines-per-commit">
                {formatOneDecimal(contributor.lines_per_commit)}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
