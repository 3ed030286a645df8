// Gathers an export's pieces into chunks of about a megabyte without holding the
// page: the pieces are produced in slices of a few milliseconds, and between
// slices the page gets its turn (input, drawing) before the next slice starts.
// No step joins the whole text: the chunks go to the file write as they are.

export type Pause = () => Promise<void>;

/** Lets the page's event loop run (a new task, so a pending frame can be drawn first). */
export const nextTask: Pause = () => new Promise((resolve) => setTimeout(resolve, 0));

export interface CollectOptions {
  /** How long one slice may run before the page gets its turn, in milliseconds. */
  sliceMs?: number;
  pause?: Pause;
  now?: () => number;
  /** Length from which the pieces gathered so far are joined into one chunk, in UTF-16 code units. */
  chunkChars?: number;
  /** Hears the characters gathered so far before each turn the page gets, and once at the end. */
  onProgress?: (characters: number) => void;
}

const CHECK_EVERY = 64;

/** The text of all pieces, in order, as chunks of about `chunkChars` each; a string stands for one piece. */
export async function collectChunks(
  pieces: string | Iterable<string>,
  options: CollectOptions = {},
): Promise<string[]> {
  if (typeof pieces === "string") {
    options.onProgress?.(pieces.length);
    return [pieces];
  }
  const { sliceMs = 12, pause = nextTask, now = () => performance.now(), chunkChars = 1 << 20, onProgress } = options;
  const chunks: string[] = [];
  let parts: string[] = [];
  let length = 0;
  let gathered = 0;
  let sliceStart = now();
  let count = 0;
  for (const piece of pieces) {
    parts.push(piece);
    length += piece.length;
    gathered += piece.length;
    if (length >= chunkChars) {
      chunks.push(parts.join(""));
      parts = [];
      length = 0;
    }
    if (++count % CHECK_EVERY === 0 && now() - sliceStart >= sliceMs) {
      onProgress?.(gathered);
      await pause();
      sliceStart = now();
    }
  }
  if (parts.length > 0) chunks.push(parts.join(""));
  onProgress?.(gathered);
  return chunks;
}
