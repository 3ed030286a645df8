import { cn } from "@/components/ui/cn";
import { useRowWindow } from "@/components/ui/use-row-window";
import type { Contributor } from "@/core/figures/contributors-model";
import { columnsFor, headerOf } from "@/core/tables/columns";
import { CONTRIBUTOR_COLUMNS, type ContributorColumnId } from "@/core/tables/contributor-columns";
import { viewCellText } from "@/core/tables/view-cells";

const SHOWN = columnsFor(CONTRIBUTOR_COLUMNS, "view");

/** Each column's padding (and the last one's hiding on narrow windows), shared by its head and cells. */
const PLACE: Partial<Record<ContributorColumnId, string>> = {
  contributor: "max-w-0 w-full py-2 pr-3",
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
      <div className="truncate font-semibold" title={contributor.pseudo} data-testid="contributor-pseudo">
        {contributor.pseudo}
      </div>
      <div
        className="truncate text-xs text-muted-foreground"
        title={contributor.email || contributor.name}
        data-testid="contributor-identity"
      >
        {contributor.email || contributor.name}
      </div>
    </>
  );
}

/** A spacer row standing in for rows not drawn. */
const Spacer = ({ height }: { height: number }) =>
  height > 0 ? (
    <tr aria-hidden style={{ height }}>
      <td colSpan={SHOWN.length} className="p-0" />
    </tr>
  ) : null;

/**
 * "Contributors Productivity": one row per contributor, in rank order. The table
 * scrolls in a box of its own and draws only the rows in view (and a margin): a
 * busy project has thousands of contributors, and laying out and painting every
 * row froze the page for seconds. Every row is one line of name and one of
 * identity, so all rows are of one height.
 */
export function ContributorsTable({ contributors }: { contributors: readonly Contributor[] }) {
  const { boxRef, bodyRef, onScroll, window, above, below } = useRowWindow(contributors.length);
  return (
    <div ref={boxRef} onScroll={onScroll} className="max-h-[32rem] overflow-auto" data-testid="contributors-box">
      <table className="w-full text-sm" data-testid="contributors-table" data-count={contributors.length}>
        <thead>
          <tr className="text-left text-xs uppercase tracking-wide text-muted-foreground">
            {SHOWN.map((column) => (
              <th
                key={column.id}
                className={cn(
                  PLACE[column.id],
                  "sticky top-0 z-10 bg-card font-medium shadow-[inset_0_-1px_0_hsl(var(--border))]",
                )}
              >
                {headerOf(column, "view")}
              </th>
            ))}
          </tr>
        </thead>
        <tbody ref={bodyRef}>
          <Spacer height={above} />
          {contributors.slice(window.first, window.end).map((contributor, offset) => {
            const rank = window.first + offset;
            return (
              <tr
                key={`${contributor.key}\u0000${rank}`}
                className="border-b last:border-0"
                data-testid="contributor-row"
                data-row={rank}
              >
                {SHOWN.map((column) =>
                  column.id === "contributor" ? (
                    <td key={column.id} className={PLACE[column.id]}>
                      <ContributorName contributor={contributor} />
                    </td>
                  ) : (
                    <td
                      key={column.id}
                      className={cn(PLACE[column.id], "whitespace-nowrap tabular-nums")}
                      data-testid={CELL_TEST_ID[column.id]}
                    >
                      {viewCellText(column.cell(contributor))}
                    </td>
                  ),
                )}
              </tr>
            );
          })}
          <Spacer height={below} />
        </tbody>
      </table>
    </div>
  );
}
