import { ChevronLeft, ChevronRight, FolderOpen, Settings } from "lucide-react";
import { useRef } from "react";
import { Button } from "@/components/ui/button";
import { cn } from "@/components/ui/cn";
import { ErrorNote } from "@/components/ui/error-note";
import { useNavigation } from "@/core/state/navigation";
import { useProjectOpening } from "@/core/state/project-opening";
import { useOutcome } from "@/core/use-outcome";
import { ProjectList } from "./ProjectList";
import { displayedSidebarWidth } from "./sidebar-width";
import { useSidebarWidth } from "./use-sidebar-width";

export interface SidebarProps {
  open: boolean;
  compact: boolean;
  windowWidth: number;
  onToggle: () => void;
  /** Closes the sidebar after an action, on compact windows only. */
  onCompactAction: () => void;
}

const logoUrl = `${import.meta.env.BASE_URL}icon.png`;

export function Sidebar({ open, compact, windowWidth, onToggle, onCompactAction }: SidebarProps) {
  const { currentView, changeView } = useNavigation();
  const { selectAndScan } = useProjectOpening();
  const scanOutcome = useOutcome();
  const asideRef = useRef<HTMLElement>(null);
  const { width, resizing, startResize } = useSidebarWidth(asideRef);
  const shownWidth = displayedSidebarWidth(width, windowWidth);

  const navClass = (active: boolean) =>
    cn(
      "flex w-full items-center gap-3 rounded-md px-2 py-2 text-left text-sm transition-colors",
      active ? "bg-accent font-medium text-accent-foreground" : "text-foreground/80 hover:bg-accent/70",
    );

  return (
    <aside
      ref={asideRef}
      data-testid="sidebar"
      data-open={open ? "true" : "false"}
      data-width={width}
      style={{ width: shownWidth }}
      onContextMenu={(e) => e.preventDefault()}
      className={cn(
        "relative flex h-full shrink-0 flex-col border-r bg-background",
        compact ? "fixed inset-y-0 left-0 z-40 transition-transform duration-200 ease-out" : !open && "hidden",
        compact && (open ? "translate-x-0 shadow-xl" : "-translate-x-full"),
      )}
    >
      <button
        type="button"
        data-testid="sidebar-toggle"
        aria-label={open ? "Close sidebar" : "Open sidebar"}
        title={open ? "Close sidebar" : "Open sidebar"}
        onClick={onToggle}
        className="absolute right-2 top-2 z-10 rounded-md p-1.5 text-muted-foreground hover:bg-accent hover:text-accent-foreground"
      >
        {open ? <ChevronLeft className="size-4" /> : <ChevronRight className="size-4" />}
      </button>

      <div className="flex flex-col gap-1 px-3 pt-3">
        <button
          type="button"
          data-testid="nav-home"
          aria-label="Go to Home"
          title="Go to Home"
          className={cn(navClass(currentView === "dashboard"), "pr-9")}
          onClick={() => {
            changeView("dashboard");
            onCompactAction();
          }}
        >
          <img src={logoUrl} alt="Logo" className="size-9 shrink-0 rounded-md" />
          <span className="flex min-w-0 flex-col">
            <span className="truncate text-base font-semibold text-foreground">Tallyra</span>
            <span className="truncate text-xs text-muted-foreground">Code Analytics</span>
          </span>
        </button>
        <button
          type="button"
          data-testid="nav-settings"
          className={navClass(currentView === "settings")}
          onClick={() => {
            changeView("settings");
            onCompactAction();
          }}
        >
          <Settings aria-hidden className="size-4" />
          Settings
        </button>
      </div>

      <section
        className="mt-4 flex min-h-0 flex-1 flex-col px-3"
        title="Recent Projects"
        data-testid="projects-section"
      >
        <div className="px-2 pb-2">
          <h2 className="text-sm font-semibold">Projects</h2>
          <p className="text-xs text-muted-foreground">Your biggest coding projects.</p>
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto pb-2">
          <ProjectList onProjectOpened={onCompactAction} />
        </div>
      </section>

      <div className="border-t p-3">
        <Button
          className="w-full"
          data-testid="scan-new-project"
          onClick={() => void selectAndScan().then((result) => scanOutcome.report("Could not scan the folder", result))}
        >
          <FolderOpen aria-hidden />
          Scan New Project
        </Button>
        <ErrorNote message={scanOutcome.error} testId="scan-new-project-error" className="mt-2" />
      </div>

      {!compact && (
        <div
          role="separator"
          aria-orientation="vertical"
          aria-label="Resize sidebar"
          data-testid="sidebar-resize-handle"
          data-resizing={resizing ? "true" : "false"}
          onMouseDown={startResize}
          className={cn(
            "absolute inset-y-0 -right-px z-20 w-[2px] cursor-col-resize transition-colors",
            "before:absolute before:inset-y-0 before:-left-1 before:-right-1 before:content-['']",
            resizing ? "bg-blue-500" : "hover:bg-blue-200",
          )}
        />
      )}
    </aside>
  );
}
