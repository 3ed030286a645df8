import { Pencil, Trash2 } from "lucide-react";
import { useEffect, useRef } from "react";
import { contextMenuPosition } from "./context-menu-position";

export interface ProjectContextMenuProps {
  x: number;
  y: number;
  onRename: () => void;
  onDelete: () => void;
  onClose: () => void;
}

/** The small menu of a project row; closes on an outside mouse-down, Escape, resize or any scroll. */
export function ProjectContextMenu({ x, y, onRename, onDelete, onClose }: ProjectContextMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const { left, top } = contextMenuPosition({ x, y }, { width: window.innerWidth, height: window.innerHeight });

  useEffect(() => {
    const onMouseDown = (event: MouseEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) onClose();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("mousedown", onMouseDown);
    document.addEventListener("keydown", onKeyDown);
    window.addEventListener("resize", onClose);
    window.addEventListener("scroll", onClose, true);
    return () => {
      document.removeEventListener("mousedown", onMouseDown);
      document.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("resize", onClose);
      window.removeEventListener("scroll", onClose, true);
    };
  }, [onClose]);

  return (
    <div
      ref={menuRef}
      role="menu"
      data-testid="project-context-menu"
      style={{ left, top }}
      className="fixed z-50 w-40 rounded-md border bg-popover p-1 text-sm text-popover-foreground shadow-lg"
      onContextMenu={(e) => e.preventDefault()}
    >
      <button
        type="button"
        role="menuitem"
        data-testid="context-menu-rename"
        className="flex w-full items-center gap-2 rounded px-2 py-1.5 text-left hover:bg-accent"
        onClick={onRename}
      >
        <Pencil aria-hidden className="size-3.5" /> Rename
      </button>
      <button
        type="button"
        role="menuitem"
        data-testid="context-menu-delete"
        className="flex w-full items-center gap-2 rounded px-2 py-1.5 text-left text-red-600 hover:bg-red-50"
        onClick={onDelete}
      >
        <Trash2 aria-hidden className="size-3.5" /> Delete
      </button>
    </div>
  );
}
