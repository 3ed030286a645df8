// An in-memory cache of running and finished requests, keyed by command and folder,
// shared by every screen for the life of the page.
import { normalizePath } from "./paths";
import { failureMessage } from "./result";

export { failureMessage };

export interface QuerySnapshot<T = unknown> {
  data: T | undefined;
  error: string | undefined;
  /** No data yet and a request in flight. */
  loading: boolean;
  /** Data present and a request in flight. */
  refreshing: boolean;
  updatedAt: number | undefined;
}

interface Entry {
  data: unknown;
  error: string | undefined;
  updatedAt: number | undefined;
  inFlight: Promise<unknown> | undefined;
  requestId: number;
  listeners: Set<() => void>;
  snapshot: QuerySnapshot | undefined;
}

export type QueryPrefix = "scan-directory" | "commit-activity" | "contributors-dashboard" | (string & {});

/** The cache key of a folder: prefix, ":", then the normalised, lower-cased path. */
export function queryKey(prefix: QueryPrefix, path: string): string {
  return `${prefix}:${normalizePath(path).toLowerCase()}`;
}

export class QueryCache {
  private readonly entries = new Map<string, Entry>();

  constructor(private readonly clock: () => number = Date.now) {}

  private entry(key: string): Entry {
    let entry = this.entries.get(key);
    if (!entry) {
      entry = {
        data: undefined,
        error: undefined,
        updatedAt: undefined,
        inFlight: undefined,
        requestId: 0,
        listeners: new Set(),
        snapshot: undefined,
      };
      this.entries.set(key, entry);
    }
    return entry;
  }

  private notify(entry: Entry): void {
    entry.snapshot = undefined;
    for (const listener of [...entry.listeners]) listener();
  }

  /** The entry's state; the same object until the entry changes (safe for external-store hooks). */
  snapshot<T = unknown>(key: string): QuerySnapshot<T> {
    const entry = this.entry(key);
    entry.snapshot ??= {
      data: entry.data,
      error: entry.error,
      loading: entry.data === undefined && entry.inFlight !== undefined,
      refreshing: entry.data !== undefined && entry.inFlight !== undefined,
      updatedAt: entry.updatedAt,
    };
    return entry.snapshot as QuerySnapshot<T>;
  }

  /**
   * Runs the fetch for the key. Without `force`, a request already in flight is shared.
   * Only the newest run of a key may store into the entry; older runs still answer
   * their own callers.
   */
  run<T>(key: string, fetch: () => Promise<T>, force = false): Promise<T> {
    const entry = this.entry(key);
    if (entry.inFlight && !force) return entry.inFlight as Promise<T>;
    const requestId = ++entry.requestId;
    const request = (async () => {
      try {
        const data = await fetch();
        if (entry.requestId === requestId) {
          entry.data = data;
          entry.error = undefined;
          entry.updatedAt = this.clock();
        }
        return data;
      } catch (reason) {
        if (entry.requestId === requestId) entry.error = failureMessage(reason);
        throw reason;
      } finally {
        if (entry.requestId === requestId) {
          entry.inFlight = undefined;
          this.notify(entry);
        }
      }
    })();
    entry.inFlight = request;
    this.notify(entry);
    return request;
  }

  /** Stores a value directly into the entry. */
  set<T>(key: string, data: T): void {
    const entry = this.entry(key);
    entry.data = data;
    entry.error = undefined;
    entry.updatedAt = this.clock();
    this.notify(entry);
  }

  /** Calls the listener whenever the entry changes; returns the unsubscribe operation. */
  subscribe(key: string, listener: () => void): () => void {
    const entry = this.entry(key);
    entry.listeners.add(listener);
    return () => {
      entry.listeners.delete(listener);
    };
  }
}

/** The page's one cache. */
export const queryCache = new QueryCache();
