import { useCallback, useRef, useState } from "react";
import { ErrorNote } from "@/components/ui/error-note";
import { ProgressBar } from "@/components/ui/progress-bar";
import { attempt } from "@/core/result";
import { useCurrentProject } from "@/core/state/current-project";
import { useProgress } from "@/core/use-query";
import { exportProject, TEXT_EXPORT_PROGRESS } from "./export-project";
import type { ExportFormatId } from "./formats";
import { ExportMenuView } from "./ExportMenuView";
import { PDF_PROGRESS } from "./pdf-export";

/**
 * The analysis header's export menu for the current project. One export runs at
 * a time; its outcome goes to the console ("Export successful", "Export failed:"
 * with the error; nothing when the user cancelled), and a failure shows beside
 * the menu.
 */
export function ExportMenu() {
  const { scanResult, projectName, projectPath, hasGit } = useCurrentProject();
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();
  const running = useRef(false);
  const pdfProgress = useProgress(busy ? PDF_PROGRESS : undefined);
  const textProgress = useProgress(busy ? TEXT_EXPORT_PROGRESS : undefined);
  const progress = pdfProgress ?? textProgress;

  const toggle = useCallback(() => setOpen((value) => !value), []);
  const close = useCallback(() => setOpen(false), []);
  const choose = useCallback(
    async (id: ExportFormatId) => {
      setOpen(false);
      if (!scanResult || running.current) return;
      running.current = true;
      setBusy(true);
      const exported = await attempt("Export failed:", () =>
        exportProject(id, { scanResult, projectName, projectPath, hasGit }),
      );
      if (exported.ok && exported.value) console.log("Export successful");
      setError(exported.ok ? undefined : `Export failed: ${exported.error}`);
      running.current = false;
      setBusy(false);
    },
    [scanResult, projectName, projectPath, hasGit],
  );

  return (
    <>
      <ErrorNote message={error} testId="export-error" />
      <div className="relative">
        <ExportMenuView open={open} busy={busy} onToggle={toggle} onClose={close} onChoose={choose} />
        {progress && (
          <div className="absolute right-0 top-full z-40 mt-1 w-56 rounded-md border bg-popover px-3 pb-2 shadow-md">
            <ProgressBar
              event={progress}
              noun={progress === pdfProgress ? "pages rasterised" : "characters written"}
              testId="export-progress"
              className="mt-2"
            />
          </div>
        )}
      </div>
    </>
  );
}
