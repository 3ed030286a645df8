// Running work once the browser has painted what was just rendered.

/**
 * Calls `callback` after the next frame has been painted: a frame callback runs
 * just before that paint, a task queued from it just after. Returns the cancel.
 */
export function afterPaint(callback: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(callback, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    if (timer !== undefined) clearTimeout(timer);
  };
}
