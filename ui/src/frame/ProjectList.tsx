import { useCallback, useRef, useState, type DragEvent } from "react";
import { ErrorNote } from "@/components/ui/error-note";
import { useCurrentProject } from "@/core/state/current-project";
import { useNavigation } from "@/core/state/navigation";
import { useProjectList } from "@/core/state/project-list";
import { useProjectOpening } from "@/core/state/project-opening";
import { useLatest } from "@/core/use-latest";
import { useOutcome } from "@/core/use-outcome";
import type { Project } from "@/core/types";
import { DeleteProjectDialog } from "./DeleteProjectDialog";
import { ProjectContextMenu } from "./ProjectContextMenu";
import { ProjectRow } from "./ProjectRow";
import { droppedSourceId, reorderOnDragEnd, reorderOnDrop, type DragRecord } from "./project-drag";

export interface ProjectListProps {
  /** Called after a row opened its project (the frame closes the sidebar on compact windows). */
  onProjectOpened: () => void;
}

interface MenuState {
  project: Project;
  x: number;
  y: number;
}

/** The saved projects: open on click, context menu with rename and delete, reorder by dragging. */
export function ProjectList({ onProjectOpened }: ProjectListProps) {
  const { currentView } = useNavigation();
  const { projectPath } = useCurrentProject();
  const { recentProjects, renameRecentProject, deleteRecentProject, reorderRecentProjects } = useProjectList();
  const { openRecentProject } = useProjectOpening();
  const outcome = useOutcome();
  const { report } = outcome;
  const reorder = useCallback(
    (draggedId: string, targetId: string) =>
      void reorderRecentProjects(draggedId, targetId).then((result) =>
        report("Could not reorder the projects", result),
      ),
    [reorderRecentProjects, report],
  );
  const [menu, setMenu] = useState<MenuState | null>(null);
  const [renaming, setRenaming] = useState<{ id: string; text: string } | null>(null);
  const [deleting, setDeleting] = useState<Project | null>(null);
  const [drag, setDrag] = useState<DragRecord | null>(null);
  // Drag events follow each other faster than renders; the refs hold the truth.
  const dragRef = useRef<DragRecord | null>(null);
  const droppedRef = useRef(false);
  const renamingRef = useLatest(renaming);

  const closeMenu = useCallback(() => setMenu(null), []);

  const onOpen = useCallback(
    (project: Project) => {
      void openRecentProject(project).then((result) => report("Could not open the project", result));
      onProjectOpened();
    },
    [openRecentProject, onProjectOpened, report],
  );

  const onContextMenu = useCallback((project: Project, x: number, y: number) => setMenu({ project, x, y }), []);

  const onRenameTextChange = useCallback((text: string) => {
    setRenaming((current) => (current ? { ...current, text } : current));
  }, []);

  const onRenameCommit = useCallback(() => {
    const current = renamingRef.current;
    if (!current) return;
    const text = current.text.trim();
    if (text)
      void renameRecentProject(current.id, text).then((result) => report("Could not rename the project", result));
    setRenaming(null);
  }, [renamingRef, renameRecentProject, report]);

  const onRenameCancel = useCallback(() => setRenaming(null), []);

  const updateDrag = (next: DragRecord | null) => {
    dragRef.current = next;
    setDrag(next);
  };

  const onDragStart = useCallback((id: string, event: DragEvent) => {
    droppedRef.current = false;
    updateDrag({ draggedId: id, hoveredId: id });
    event.dataTransfer.setData("text/plain", id);
    event.dataTransfer.setData("text/project-id", id);
    event.dataTransfer.effectAllowed = "move";
  }, []);

  const onDragOver = useCallback((id: string, event: DragEvent) => {
    if (!dragRef.current) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "move";
    if (dragRef.current.hoveredId !== id) updateDrag({ ...dragRef.current, hoveredId: id });
  }, []);

  const onDrop = useCallback(
    (id: string, event: DragEvent) => {
      if (!dragRef.current) return;
      event.preventDefault();
      droppedRef.current = true;
      const source = droppedSourceId((type) => event.dataTransfer.getData(type), dragRef.current.draggedId);
      const move = reorderOnDrop(source, id);
      if (move) reorder(...move);
    },
    [reorder],
  );

  const onDragEnd = useCallback(() => {
    const move = reorderOnDragEnd(dragRef.current, droppedRef.current);
    if (move) reorder(...move);
    droppedRef.current = false;
    updateDrag(null);
  }, [reorder]);

  if (recentProjects.length === 0) {
    return (
      <>
        <ErrorNote message={outcome.error} testId="project-list-error" className="px-2 pt-2" />
        <p className="px-2 py-3 text-sm text-muted-foreground" data-testid="no-recent-projects">
          No recent projects
        </p>
      </>
    );
  }

  return (
    <>
      <ErrorNote message={outcome.error} testId="project-list-error" className="px-2 pb-2" />
      <ul className="flex flex-col gap-0.5" data-testid="project-list">
        {recentProjects.map((project) => (
          <ProjectRow
            key={project.id}
            project={project}
            active={currentView === "analysis" && project.path === projectPath}
            renameText={renaming?.id === project.id ? renaming.text : undefined}
            isDragged={drag?.draggedId === project.id}
            isDropTarget={drag !== null && drag.hoveredId === project.id}
            onOpen={onOpen}
            onContextMenu={onContextMenu}
            onRenameTextChange={onRenameTextChange}
            onRenameCommit={onRenameCommit}
            onRenameCancel={onRenameCancel}
            onDragStart={onDragStart}
            onDragOver={onDragOver}
            onDrop={onDrop}
            onDragEnd={onDragEnd}
          />
        ))}
      </ul>
      {menu && (
        <ProjectContextMenu
          x={menu.x}
          y={menu.y}
          onClose={closeMenu}
          onRename={() => {
            setRenaming({ id: menu.project.id, text: menu.project.name });
            setMenu(null);
          }}
          onDelete={() => {
            setDeleting(menu.project);
            setMenu(null);
          }}
        />
      )}
      {deleting && (
        <DeleteProjectDialog
          project={deleting}
          onCancel={() => setDeleting(null)}
          onConfirm={() => {
            void deleteRecentProject(deleting.id).then((result) => report("Could not delete the project", result));
            setDeleting(null);
          }}
        />
      )}
    </>
  );
}
