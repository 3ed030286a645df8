import { useCallback, useRef, useState } from "react";
import { ErrorNote } from "@/components/ui/error-note";
import { attempt } from "@/core/result";
import { useCurrentProject } from "@/core/state/current-project";
import { exportProject } from "./export-project";
import type { ExportFormatId } from "./formats";
import { ExportMenuView } from "./ExportMenuView";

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
      <ExportMenuView open={open} busy={busy} onToggle={toggle} onClose={close} onChoose={choose} />
    </>
  );
}
