import { Menu } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { cn } from "@/components/ui/cn";
import { useCurrentProject } from "@/core/state/current-project";
import { useNavigation } from "@/core/state/navigation";
import { FolderPathDialog } from "./FolderPathDialog";
import { SettingsView } from "./SettingsView";
import { Sidebar } from "./Sidebar";
import { isCompactWidth } from "./sidebar-width";
import { useWindowSize } from "./use-window-size";

export interface AppFrameProps {
  /** The "dashboard" view. */
  home: ReactNode;
  /** The "analysis" view, shown once the current project has a scan. */
  analysis: ReactNode;
}

/**
 * The page's frame: the sidebar and the view chosen by `currentView`. The views
 * come from the app root, so the frame depends on no other feature.
 */
export function AppFrame({ home, analysis }: AppFrameProps) {
  const { currentView, changeView } = useNavigation();
  const { scanResult } = useCurrentProject();
  const { width: windowWidth } = useWindowSize();
  const compact = isCompactWidth(windowWidth);
  const [sidebarOpen, setSidebarOpen] = useState(() => !isCompactWidth(window.innerWidth));

  // Crossing the breakpoint closes the sidebar (compact) or opens it (wide).
  const previousCompact = useRef(compact);
  useEffect(() => {
    if (previousCompact.current === compact) return;
    previousCompact.current = compact;
    setSidebarOpen(!compact);
  }, [compact]);

  const closeOnCompact = useCallback(() => {
    if (isCompactWidth(window.innerWidth)) setSidebarOpen(false);
  }, []);

  const leaveSettings = useCallback(() => {
    changeView("dashboard");
    closeOnCompact();
  }, [changeView, closeOnCompact]);

  let content: ReactNode = null;
  if (currentView === "dashboard") content = home;
  else if (currentView === "settings") content = <SettingsView onBack={leaveSettings} />;
  else if (currentView === "analysis" && scanResult) content = analysis;

  return (
    <div
      className="flex h-full w-full overflow-hidden bg-background text-foreground"
      data-testid="app-frame"
      data-compact={compact ? "true" : "false"}
      data-view={currentView}
    >
      <Sidebar
        open={sidebarOpen}
        compact={compact}
        windowWidth={windowWidth}
        onToggle={() => setSidebarOpen((open) => !open)}
        onCompactAction={closeOnCompact}
      />
      {!sidebarOpen && (
        <button
          type="button"
          aria-label="Open sidebar"
          title="Open sidebar"
          data-testid="open-sidebar-button"
          onClick={() => setSidebarOpen(true)}
          className="fixed left-3 top-3 z-30 rounded-md border bg-background p-2 shadow-sm hover:bg-accent"
        >
          <Menu className="size-5" />
        </button>
      )}
      {compact && sidebarOpen && (
        <div
          role="button"
          tabIndex={-1}
          aria-label="Close sidebar overlay"
          data-testid="sidebar-overlay"
          onClick={() => setSidebarOpen(false)}
          className="fixed inset-0 z-30 bg-black/40"
        />
      )}
      <FolderPathDialog />
      <main className="min-w-0 flex-1 overflow-y-auto" data-testid="content-area">
        <div className={cn("mx-auto w-full max-w-[1280px] px-4 py-6 sm:px-6 lg:px-8", !sidebarOpen && "pt-16")}>
          {content}
        </div>
      </main>
    </div>
  );
}
