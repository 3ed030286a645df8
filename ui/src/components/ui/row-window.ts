// Which rows of a long list are drawn: those in view in a scrolling box, plus a
// margin on each side so a quick scroll does not show empty space first.

/** Rows from `first` up to `end` (excluded) are drawn; spacers stand in for the others. */
export interface RowWindow {
  first: number;
  end: number;
}

/** Rows drawn above and below those in view. */
export const ROW_MARGIN = 20;

/**
 * The rows to draw for a box scrolled `scrollTop` pixels down that shows `viewHeight`
 * pixels of rows each `rowHeight` high, out of `count`. Before the box and its rows
 * are measured (no height), the first `fallbackRows` rows.
 */
export function rowWindow(
  scrollTop: number,
  viewHeight: number,
  rowHeight: number,
  count: number,
  fallbackRows = 20,
): RowWindow {
  if (count <= 0) return { first: 0, end: 0 };
  if (rowHeight <= 0 || viewHeight <= 0) return { first: 0, end: Math.min(count, fallbackRows + ROW_MARGIN) };
  const inView = Math.ceil(viewHeight / rowHeight) + 1;
  const top = Math.min(count - 1, Math.max(0, Math.floor(scrollTop / rowHeight)));
  return { first: Math.max(0, top - ROW_MARGIN), end: Math.min(count, top + inView + ROW_MARGIN) };
}
