import { useCallback, useRef, useState } from "react";
import { useMainContext } from "@/core/main-context";
import { exportProject } from "./export-project";
import type { ExportFormatId } from "./formats";
import { ExportMenuView } from "./ExportMenuView";

/**
 * The analysis header's export menu for the current project. One export runs at
 * a time; its outcome goes to the console ("Export successful", "Export failed:"
 * with the error; nothing when the user cancelled).
 */
export function ExportMenu() {
  const { scanResult, projectName, projectPath, hasGit } = useMainContext();
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const running = useRef(false);

  const toggle = useCallback(() => setOpen((value) => !value), []);
  const close = useCallback(() => setOpen(false), []);
  const choose = useCallback(
    async (id: ExportFormatId) => {
      setOpen(false);
      if (!scanResult || running.current) return;
      running.current = true;
      setBusy(true);
      try {
        if (await exportProject(id, { scanResult, projectName, projectPath, hasGit })) console.log("Export successful");
      } catch (error) {
        console.error("Export failed:", error);
      } finally {
        running.current = false;
        setBusy(false);
      }
    },
    [scanResult, projectName, projectPath, hasGit],
  );

  return <ExportMenuView open={open} busy={busy} onToggle={toggle} onClose={close} onChoose={choose} />;
}
