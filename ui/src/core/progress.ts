// Progress of long native calls (a scan, a history computation, the auto scan),
// as the native side tells it while they run. A call that wants progress carries an
// id; its events arrive, in order and before its answer, through the bridge's
// progress feed and are kept here, by call id, for the screens to read.

/** One progress report of a call. */
export interface ProgressEvent {
  call: string;
  /** What is counted: "files", "commits", "folders" or "repositories". */
  phase: string;
  done: number;
  /** Null until the total is known. */
  total: number | null;
  /** "folders" only: the repositories found so far. */
  found?: number;
}

/** Reads an event from whatever the feed delivered; undefined when it is not one. */
export function toProgressEvent(value: unknown): ProgressEvent | undefined {
  if (!value || typeof value !== "object") return undefined;
  const v = value as Record<string, unknown>;
  if (typeof v.call !== "string" || typeof v.phase !== "string" || typeof v.done !== "number") return undefined;
  const total = typeof v.total === "number" ? v.total : null;
  const event: ProgressEvent = { call: v.call, phase: v.phase, done: v.done, total };
  if (typeof v.found === "number") event.found = v.found;
  return event;
}

/** The latest event of each call, and which call each label (a query key) follows. */
export class ProgressStore {
  private readonly events = new Map<string, ProgressEvent>();
  private readonly labels = new Map<string, string>();
  private readonly listeners = new Set<() => void>();
  /** Calls that have answered; browser mode's stream may bring their last events later. */
  private readonly ended = new Set<string>();

  receive(event: ProgressEvent): void {
    if (this.ended.has(event.call)) return;
    this.events.set(event.call, event);
    this.notify();
  }

  /** From now on `label` shows the progress of `call`. */
  bind(label: string, call: string): void {
    const previous = this.labels.get(label);
    if (previous !== undefined && previous !== call) this.events.delete(previous);
    this.labels.set(label, call);
    this.notify();
  }

  /** The call has answered: its progress is over and no longer shown. */
  end(call: string): void {
    this.ended.add(call);
    if (this.events.delete(call)) this.notify();
  }

  /** The latest event of a running call, given its id or a label bound to it. */
  get(idOrLabel: string): ProgressEvent | undefined {
    return this.events.get(this.labels.get(idOrLabel) ?? idOrLabel);
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

/** The page's one store. */
export const progressStore = new ProgressStore();

const session = Math.random().toString(36).slice(2, 10);
let counter = 0;

/** A fresh call id, unique within the page (and, by its random part, between pages). */
export function newCallId(): string {
  counter += 1;
  return `${session}-${counter}`;
}

/** Progress as the loading states show it: a share of the whole once the total is known. */
export interface ProgressView {
  /** 0 to 1, or undefined while the total is unknown. */
  fraction: number | undefined;
  /** The counts in words: "2,345 / 9,083 commits", "12,034 files". */
  label: string;
}

const grouped = (n: number) => Math.max(0, Math.round(n)).toLocaleString("en-US");

/** The words and share of an event; `noun` replaces the phase's own word (e.g. "projects"). */
export function progressView(event: ProgressEvent, noun: string = event.phase): ProgressView {
  const known = event.total !== null && event.total > 0;
  const fraction = known
    ? Math.min(1, Math.max(0, event.done / (event.total as number)))
    : event.total === 0
      ? 1
      : undefined;
  let label =
    event.total !== null
      ? `${grouped(event.done)} / ${grouped(event.total)} ${noun}`
      : `${grouped(event.done)} ${noun}`;
  if (event.found !== undefined) label += `, ${grouped(event.found)} repositories found`;
  return { fraction, label };
}

/**
 * Runs a call under a fresh id that `label` (a query key, say; or several) follows
 * from now on; once it has answered, its progress is gone.
 */
export async function trackedCall<T>(
  label: string | readonly string[],
  run: (call: string) => Promise<T>,
  store: ProgressStore = progressStore,
): Promise<T> {
  const call = newCallId();
  for (const each of typeof label === "string" ? [label] : label) store.bind(each, call);
  try {
    return await run(call);
  } finally {
    store.end(call);
  }
}
