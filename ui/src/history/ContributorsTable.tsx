import { cn } from "@/components/ui/cn";
import type { Contributor } from "@/core/figures/contributors-model";
import { columnsFor, headerOf } from "@/core/tables/columns";
import { CONTRIBUTOR_COLUMNS, type ContributorColumnId } from "@/core/tables/contributor-columns";
import { viewCellText } from "@/core/tables/view-cells";

const SHOWN = columnsFor(CONTRIBUTOR_COLUMNS, "view");

/** Each column's padding (and the last one's hiding on narrow windows), shared by its head and cells. */
const PLACE: Partial<Record<ContributorColumnId, string>> = {
  contributor: "py-2 pr-3",
  commits: "px-3 py-2 text-right",
  lines: "px-3 py-2 text-right",
  linesPerCommit: "hidden py-2 pl-3 text-right sm:table-cell",
};

const CELL_TEST_ID: Partial<Record<ContributorColumnId, string>> = {
  commits: "contributor-commits",
  lines: "contributor-lines",
  linesPerCommit: "contributor-lines-per-commit",
};

function ContributorName({ contributor }: { contributor: Contributor }) {
  return (
    <>
      <div className="font-semibold" data-testid="contributor-pseudo">
        {contributor.pseudo}
      </div>
      <div className="text-xs text-muted-foreground" data-testid="contributor-identity">
        {contributor.email || contributor.name}
      </div>
    </>
  );
}

/** "Contributors Productivity": one row per contributor, in rank order. */
export function ContributorsTable({ contributors }: { contributors: readonly Contributor[] }) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-sm" data-testid="contributors-table">
        <thead>
          <tr className="border-b text-left text-xs uppercase tracking-wide text-muted-foreground">
            {SHOWN.map((column) => (
              <th key={column.id} className={cn(PLACE[column.id], "font-medium")}>
                {headerOf(column, "view")}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {contributors.map((contributor, rank) => (
            <tr
              key={`${contributor.key}\u0000${rank}`}
              className="border-b last:border-0"
              data-testid="contributor-row"
            >
              {SHOWN.map((column) =>
                column.id === "contributor" ? (
                  <td key={column.id} className={PLACE[column.id]}>
                    <ContributorName contributor={contributor} />
                  </td>
                ) : (
                  <td
                    key={column.id}
                    className={cn(PLACE[column.id], "tabular-nums")}
                    data-testid={CELL_TEST_ID[column.id]}
                  >
                    {viewCellText(column.cell(contributor))}
                  </td>
                ),
              )}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
