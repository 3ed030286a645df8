import {
  Database,
  Download,
  FileBraces,
  FileCode,
  FileSpreadsheet,
  FileText,
  FileType,
  Globe,
  LoaderCircle,
  Sigma,
  type LucideIcon,
} from "lucide-react";
import { Fragment, useEffect, useRef } from "react";
import { Button } from "@/components/ui/button";
import { EXPORT_FORMATS, EXPORT_SECTIONS, type ExportFormatId } from "./formats";

const ICONS: Record<ExportFormatId, LucideIcon> = {
  "raw-json": FileBraces,
  "raw-csv": FileSpreadsheet,
  "raw-sql": Database,
  "raw-xml": FileCode,
  "visual-html": Globe,
  "visual-pdf": FileText,
  "visual-markdown": FileType,
  "visual-latex": Sigma,
};

export interface ExportMenuViewProps {
  open: boolean;
  /** An export is running: the button is disabled. */
  busy: boolean;
  onToggle: () => void;
  onClose: () => void;
  onChoose: (id: ExportFormatId) => void;
}

/**
 * The "Export" button and its menu: the raw data formats, a divider, the
 * aggregated reports. A mouse-down outside or Escape closes it.
 */
export function ExportMenuView({ open, busy, onToggle, onClose, onChoose }: ExportMenuViewProps) {
  const rootRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onMouseDown = (event: MouseEvent) => {
      if (!rootRef.current?.contains(event.target as Node)) onClose();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("mousedown", onMouseDown);
    document.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("mousedown", onMouseDown);
      document.removeEventListener("keydown", onKeyDown);
    };
  }, [open, onClose]);

  const ButtonIcon = busy ? LoaderCircle : Download;
  return (
    <div ref={rootRef} className="relative" data-testid="export-menu-root">
      <Button
        variant="outline"
        size="sm"
        disabled={busy}
        aria-haspopup="menu"
        aria-expanded={open}
        aria-busy={busy}
        data-testid="export-button"
        data-busy={busy ? "true" : "false"}
        onClick={onToggle}
      >
        <ButtonIcon aria-hidden className={busy ? "animate-spin" : undefined} />
        Export
      </Button>
      {open && (
        <div
          role="menu"
          data-testid="export-menu"
          className="absolute right-0 z-50 mt-2 w-48 rounded-md border bg-popover p-1 text-sm text-popover-foreground shadow-lg"
        >
          {EXPORT_SECTIONS.map((section, index) => (
            <Fragment key={section}>
              {index > 0 && <div role="separator" className="-mx-1 my-1 h-px bg-border" />}
              <div
                className="px-2 pb-1 pt-1.5 text-xs font-semibold text-muted-foreground"
                data-testid="export-section"
              >
                {section}
              </div>
              {EXPORT_FORMATS.filter((format) => format.section === section).map(({ id, label }) => {
                const Icon = ICONS[id];
                return (
                  <button
                    key={id}
                    type="button"
                    role="menuitem"
                    data-testid={`export-option-${id}`}
                    className="flex w-full items-center gap-2 rounded px-2 py-1.5 text-left hover:bg-accent hover:text-accent-foreground"
                    onClick={() => onChoose(id)}
                  >
                    <Icon aria-hidden className="size-4 text-muted-foreground" />
                    {label}
                  </button>
                );
              })}
            </Fragment>
          ))}
        </div>
      )}
    </div>
  );
}
