// The rows of a long table drawn in a scrolling box of its own: those in view and a
// margin, with spacers for the rest (see row-window.ts). The rows must be of one
// height; each drawn row carries `data-row` (its index).
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { rowWindow, type RowWindow } from "./row-window";

interface BoxView {
  scrollTop: number;
  viewHeight: number;
  rowHeight: number;
}

export interface RowWindowState {
  /** The scrolling box. */
  boxRef: React.RefObject<HTMLDivElement | null>;
  /** The table's body: its drawn rows give the height of every row. */
  bodyRef: React.RefObject<HTMLTableSectionElement | null>;
  onScroll: () => void;
  window: RowWindow;
  /** Heights of the spacers standing in for the rows above and below those drawn. */
  above: number;
  below: number;
}

export function useRowWindow(count: number): RowWindowState {
  const boxRef = useRef<HTMLDivElement | null>(null);
  const bodyRef = useRef<HTMLTableSectionElement | null>(null);
  const [view, setView] = useState<BoxView>({ scrollTop: 0, viewHeight: 0, rowHeight: 0 });
  const measure = useCallback(() => {
    const box = boxRef.current;
    if (!box) return;
    // The drawn rows' mean height: collapsed borders make single rows differ by a
    // fraction of a pixel, which thousands of rows would add up.
    const rows = bodyRef.current?.querySelectorAll<HTMLElement>("tr[data-row]") ?? [];
    const rowHeight =
      rows.length > 0
        ? (rows[rows.length - 1].getBoundingClientRect().bottom - rows[0].getBoundingClientRect().top) / rows.length
        : 0;
    const next = { scrollTop: box.scrollTop, viewHeight: box.clientHeight, rowHeight };
    setView((last) =>
      last.scrollTop === next.scrollTop && last.viewHeight === next.viewHeight && last.rowHeight === next.rowHeight
        ? last
        : next,
    );
  }, []);
  // Measured before the first paint, so the spacers are in place when the table shows.
  useLayoutEffect(measure, [measure, count]);
  useEffect(() => {
    const box = boxRef.current;
    if (!box || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    return () => observer.disconnect();
  }, [measure]);
  const window = rowWindow(view.scrollTop, view.viewHeight, view.rowHeight, count);
  return {
    boxRef,
    bodyRef,
    onScroll: measure,
    window,
    above: window.first * view.rowHeight,
    below: (count - window.end) * view.rowHeight,
  };
}
