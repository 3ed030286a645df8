// Joins an export's pieces into one text without holding the page: the pieces
// are produced in slices of a few milliseconds, and between slices the page gets
// its turn (input, drawing) before the next slice starts.

export type Pause = () => Promise<void>;

/** Lets the page's event loop run (a new task, so a pending frame can be drawn first). */
export const nextTask: Pause = () => new Promise((resolve) => setTimeout(resolve, 0));

export interface CollectOptions {
  /** How long one slice may run before the page gets its turn, in milliseconds. */
  sliceMs?: number;
  pause?: Pause;
  now?: () => number;
}

const CHECK_EVERY = 64;

/** The text of all pieces, in order; a string stands for one piece. */
export async function collectText(pieces: string | Iterable<string>, options: CollectOptions = {}): Promise<string> {
  if (typeof pieces === "string") return pieces;
  const { sliceMs = 12, pause = nextTask, now = () => performance.now() } = options;
  const parts: string[] = [];
  let sliceStart = now();
  let count = 0;
  for (const piece of pieces) {
    parts.push(piece);
    if (++count % CHECK_EVERY === 0 && now() - sliceStart >= sliceMs) {
      await pause();
      sliceStart = now();
    }
  }
  return parts.join("");
}
