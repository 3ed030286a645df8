// Which reorder a finished project drag asks for.

export interface DragRecord {
  draggedId: string;
  hoveredId: string;
}

/** The id a drop carries: "text/plain", else "text/project-id", else the recorded dragged id. */
export function droppedSourceId(getData: (type: string) => string, recordedId: string): string {
  const read = (type: string) => {
    try {
      return getData(type);
    } catch {
      return "";
    }
  };
  return read("text/plain") || read("text/project-id") || recordedId;
}

/** The reorder for a drop on a row, or null when it would move a row onto itself. */
export function reorderOnDrop(sourceId: string, targetId: string): [string, string] | null {
  return sourceId && targetId && sourceId !== targetId ? [sourceId, targetId] : null;
}

/** The reorder when a drag ends without a drop on a row: onto the last row passed over. */
export function reorderOnDragEnd(drag: DragRecord | null, dropped: boolean): [string, string] | null {
  if (!drag || dropped) return null;
  return reorderOnDrop(drag.draggedId, drag.hoveredId);
}
