import { useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type RefObject } from "react";
import { clampSidebarWidth, readStoredSidebarWidth, writeStoredSidebarWidth } from "./sidebar-width";

const storage = (): Storage | undefined => (typeof localStorage === "undefined" ? undefined : localStorage);

/**
 * The sidebar width (kept in local storage) and the resize drag on its handle.
 * While resizing, the page shows the column-resize cursor and text selection is off.
 */
export function useSidebarWidth(sidebarRef: RefObject<HTMLElement | null>) {
  const [width, setWidth] = useState(() => readStoredSidebarWidth(storage()));
  const [resizing, setResizing] = useState(false);
  const restore = useRef<{ cursor: string; userSelect: string } | null>(null);

  useEffect(() => {
    writeStoredSidebarWidth(storage(), width);
  }, [width]);

  useEffect(() => {
    if (!resizing) return;
    const body = document.body.style;
    restore.current = { cursor: body.cursor, userSelect: body.userSelect };
    body.cursor = "col-resize";
    body.userSelect = "none";
    const onMove = (event: MouseEvent) => {
      const left = sidebarRef.current?.getBoundingClientRect().left ?? 0;
      setWidth(clampSidebarWidth(event.clientX - left));
    };
    const onUp = () => setResizing(false);
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", onUp);
    return () => {
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", onUp);
      if (restore.current) {
        body.cursor = restore.current.cursor;
        body.userSelect = restore.current.userSelect;
        restore.current = null;
      }
    };
  }, [resizing, sidebarRef]);

  const startResize = useCallback((event: ReactMouseEvent) => {
    event.preventDefault();
    setResizing(true);
  }, []);

  return { width, resizing, startResize };
}
