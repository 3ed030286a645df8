import { useEffect } from "react";
import { Button } from "@/components/ui/button";
import type { Project } from "@/core/types";

export interface DeleteProjectDialogProps {
  project: Project;
  onConfirm: () => void;
  onCancel: () => void;
}

export const deleteConfirmationText = (name: string) => `Delete "${name}" from recent projects?`;

/** Asks before a project leaves the saved list. */
export function DeleteProjectDialog({ project, onConfirm, onCancel }: DeleteProjectDialogProps) {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") onCancel();
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [onCancel]);

  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/40 p-4" onMouseDown={onCancel}>
      <div
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="delete-project-text"
        data-testid="delete-confirm-dialog"
        className="w-full max-w-sm rounded-lg border bg-background p-5 shadow-xl"
        onMouseDown={(e) => e.stopPropagation()}
      >
        <p id="delete-project-text" data-testid="delete-confirm-text" className="text-sm">
          {deleteConfirmationText(project.name)}
        </p>
        <div className="mt-5 flex justify-end gap-2">
          <Button variant="outline" size="sm" data-testid="delete-cancel-button" onClick={onCancel}>
            Cancel
          </Button>
          <Button variant="destructive" size="sm" data-testid="delete-confirm-button" onClick={onConfirm} autoFocus>
            Delete
          </Button>
        </div>
      </div>
    </div>
  );
}
