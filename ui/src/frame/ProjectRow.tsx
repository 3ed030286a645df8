import { Code2, GripVertical } from "lucide-react";
import { memo, useEffect, useRef, type DragEvent, type KeyboardEvent, type MouseEvent } from "react";
import { cn } from "@/components/ui/cn";
import type { Project } from "@/core/types";

export interface ProjectRowProps {
  project: Project;
  active: boolean;
  /** The text being typed when this row's name is being edited. */
  renameText: string | undefined;
  isDragged: boolean;
  isDropTarget: boolean;
  onOpen: (project: Project) => void;
  onContextMenu: (project: Project, x: number, y: number) => void;
  onRenameTextChange: (text: string) => void;
  onRenameCommit: () => void;
  onRenameCancel: () => void;
  onDragStart: (id: string, event: DragEvent) => void;
  onDragOver: (id: string, event: DragEvent) => void;
  onDrop: (id: string, event: DragEvent) => void;
  onDragEnd: () => void;
}

function ProjectRowImpl(props: ProjectRowProps) {
  const { project, active, renameText, isDragged, isDropTarget } = props;
  const renaming = renameText !== undefined;
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (renaming) {
      inputRef.current?.focus();
      inputRef.current?.select();
    }
  }, [renaming]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      props.onRenameCommit();
    } else if (event.key === "Escape") {
      event.preventDefault();
      props.onRenameCancel();
    }
  };

  const onClick = () => {
    if (!renaming) props.onOpen(project);
  };

  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    props.onContextMenu(project, event.clientX, event.clientY);
  };

  return (
    <li
      data-testid="project-row"
      data-project-id={project.id}
      data-active={active ? "true" : "false"}
      title={project.path}
      draggable={!renaming}
      onClick={onClick}
      onContextMenu={onContextMenu}
      onDragStart={(e) => props.onDragStart(project.id, e)}
      onDragOver={(e) => props.onDragOver(project.id, e)}
      onDrop={(e) => props.onDrop(project.id, e)}
      onDragEnd={props.onDragEnd}
      className={cn(
        "group flex cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 text-sm select-none",
        active ? "bg-accent font-medium text-accent-foreground" : "text-foreground/80 hover:bg-accent/70",
        isDragged && "opacity-45",
        isDropTarget && !isDragged && "shadow-[inset_0_0_0_1px_rgba(59,130,246,0.45)]",
      )}
    >
      <GripVertical
        aria-hidden
        className="size-3.5 shrink-0 cursor-grab text-muted-foreground/70"
        data-testid="project-drag-handle"
      />
      <Code2 aria-hidden className="size-4 shrink-0 text-primary" />
      {renaming ? (
        <input
          ref={inputRef}
          data-testid="project-rename-input"
          aria-label="Project name"
          className="h-7 min-w-0 flex-1 rounded border border-input bg-background px-1.5 text-sm outline-none focus:ring-2 focus:ring-ring"
          value={renameText}
          onChange={(e) => props.onRenameTextChange(e.target.value)}
          onKeyDown={onKeyDown}
          onBlur={props.onRenameCancel}
          onClick={(e) => e.stopPropagation()}
        />
      ) : (
        <span className="min-w-0 flex-1 truncate" data-testid="project-name">
          {project.name}
        </span>
      )}
    </li>
  );
}

export const ProjectRow = memo(ProjectRowImpl);
