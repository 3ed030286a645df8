// The welcome panel's drop target: folders dropped from a file manager arrive
// through the shell's drop events, drops from inside the page through the page's
// own drag events; both reports of one drop start a single scan.
import { FolderSearch } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type DragEvent } from "react";
import { useLatest } from "@/core/use-latest";
import { cn } from "@/components/ui/cn";
import { onShellDrop } from "@/core/shell";
import { dropGate, extractDropPath, SAME_DROP_MS } from "./drop-paths";

export const UNREADABLE_DROP = "Could not read the dropped folder path. Drop directly from Finder/Explorer.";

export interface DropZoneProps {
  /** Called with the dropped folder's path. */
  onDropPath: (path: string) => void;
}

const now = () => performance.now();

export function DropZone({ onDropPath }: DropZoneProps) {
  const [active, setActive] = useState(false);
  const [message, setMessage] = useState<string>();
  const handler = useLatest(onDropPath);
  const [accept] = useState(() => dropGate(now));
  const lastShellDrop = useRef(-Infinity);

  const handlePath = useCallback(
    (path: string) => {
      if (!accept(path)) return;
      setMessage(undefined);
      handler.current(path);
    },
    [accept, handler],
  );

  useEffect(
    () =>
      onShellDrop((event) => {
        if (event.type === "hover") {
          setActive(true);
          return;
        }
        setActive(false);
        if (event.type === "drop") {
          lastShellDrop.current = now();
          handlePath(event.paths[0] ?? "");
        }
      }),
    [handlePath],
  );

  const allowCopy = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
    setActive(true);
  };

  const onDragLeave = (event: DragEvent<HTMLDivElement>) => {
    if (event.relatedTarget instanceof Node && event.currentTarget.contains(event.relatedTarget)) return;
    setActive(false);
  };

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setActive(false);
    const path = extractDropPath(event.dataTransfer);
    if (path !== null) handlePath(path);
    // Files dragged in from outside reach the page without their path; the shell
    // reports that same drop with the path, so no message then.
    else if (now() - lastShellDrop.current >= SAME_DROP_MS) setMessage(UNREADABLE_DROP);
  };

  return (
    <div className="space-y-2">
      <div
        data-testid="drop-zone"
        data-active={active ? "true" : "false"}
        onDragEnter={allowCopy}
        onDragOver={allowCopy}
        onDragLeave={onDragLeave}
        onDrop={onDrop}
        className={cn(
          "flex flex-col items-center justify-center gap-3 rounded-xl border-2 border-dashed px-6 py-10 text-center transition-colors",
          active ? "border-blue-500 bg-blue-50" : "border-slate-300 bg-slate-50/60 hover:border-slate-400",
        )}
      >
        <span
          className={cn("rounded-full p-3", active ? "bg-blue-100 text-blue-600" : "bg-white text-slate-500 shadow-sm")}
        >
          <FolderSearch className="size-7" aria-hidden />
        </span>
        <p className="text-base font-semibold text-slate-800">Drop a project folder here</p>
        <p className="max-w-md text-sm text-muted-foreground">
          Tallyra will grab the directory path and launch the regular scan pipeline.
        </p>
      </div>
      {message && (
        <p data-testid="drop-zone-message" className="text-sm font-medium text-amber-600">
          {message}
        </p>
      )}
    </div>
  );
}
