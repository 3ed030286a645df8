import { useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type RefObject } from "react";
import { clampSidebarWidth, readStoredSidebarWidth, writeStoredSidebarWidth } from "./sidebar-width";

const storage = (): Storage | undefined => (typeof localStorage === "undefined" ? undefined : localStorage);

// The web view (WebKitGTK) knows only the prefixed name; other engines the plain one.
const SELECTION_PROPERTIES = ["user-select", "-webkit-user-select"] as const;

/**
 * The sidebar width (kept in local storage) and the resize drag on its handle.
 * While resizing, the page shows the column-resize cursor and text selection is off.
 */
export function useSidebarWidth(sidebarRef: RefObject<HTMLElement | null>) {
  const [width, setWidth] = useState(() => readStoredSidebarWidth(storage()));
  const [resizing, setResizing] = useState(false);
  const restore = useRef<{ cursor: string; selection: string[] } | null>(null);

  useEffect(() => {
    writeStoredSidebarWidth(storage(), width);
  }, [width]);

  useEffect(() => {
    if (!resizing) return;
    const body = document.body.style;
    restore.current = {
      cursor: body.cursor,
      selection: SELECTION_PROPERTIES.map((name) => body.getPropertyValue(name)),
    };
    body.cursor = "col-resize";
    for (const name of SELECTION_PROPERTIES) body.setProperty(name, "none");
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
        const previous = restore.current.selection;
        SELECTION_PROPERTIES.forEach((name, i) =>
          previous[i] ? body.setProperty(name, previous[i]) : body.removeProperty(name),
        );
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
