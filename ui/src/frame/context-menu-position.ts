// Keeps the project context menu inside the window.

export const CONTEXT_MENU_WIDTH = 180;
export const CONTEXT_MENU_HEIGHT = 110;
const MARGIN = 8;

export function contextMenuPosition(
  pointer: { x: number; y: number },
  window: { width: number; height: number },
): { left: number; top: number } {
  return {
    left: Math.max(MARGIN, Math.min(pointer.x, window.width - CONTEXT_MENU_WIDTH)),
    top: Math.max(MARGIN, Math.min(pointer.y, window.height - CONTEXT_MENU_HEIGHT)),
  };
}
