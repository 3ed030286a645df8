// An in-memory stand-in for the native side, spoken to through the real bridge
// message format. Tests use it to drive the page without the window.
import type { Transport } from "@/core/bridge";
import type { FileStats, ScanSettings } from "@/core/types";

type Args = Record<string, unknown>;
type Handler = (args: Args) => unknown | Promise<unknown>;

export interface FakeNative {
  transport: Transport;
  /** Every command call, in order. */
  calls: { command: string; args: Args }[];
  /** The stored project list. */
  projects: Args[];
  settings: ScanSettings;
  /** Per-folder scan answers; a function answer lets a test hold the scan back. */
  scans: Map<string, FileStats[] | (() => Promise<FileStats[]>)>;
  /** Per-folder `get_loc_diff` answers (an empty object when missing). */
  locDiffs: Map<string, unknown>;
  /** Commands that fail with the given message. */
  failures: Map<string, string>;
  /** Overrides a command's body. */
  handlers: Map<string, Handler>;
  shellOps: Args[];
  /** Per-operation shell answers (null when missing); a function answer lets a test hold the answer back. */
  shellAnswers: Map<string, unknown | ((op: Args) => unknown | Promise<unknown>)>;
  callsOf(command: string): Args[];
}

export function createFakeNative(mode: "window" | "browser" = "window"): FakeNative {
  const native: FakeNative = {
    transport: undefined as unknown as Transport,
    calls: [],
    projects: [],
    settings: { excluded_expressions: [], follow_symlinks: false },
    scans: new Map(),
    locDiffs: new Map(),
    failures: new Map(),
    handlers: new Map(),
    shellOps: [],
    shellAnswers: new Map(),
    callsOf: (command) => native.calls.filter((c) => c.command === command).map((c) => c.args),
  };

  const bodies: Record<string, Handler> = {
    scan_directory: async ({ path }) => {
      const scan = native.scans.get(String(path));
      if (typeof scan === "function") return scan();
      return scan ?? [];
    },
    get_loc_diff: ({ path }) => native.locDiffs.get(String(path)) ?? {},
    get_all_languages: () => [],
    load_projects: () => native.projects,
    upsert_project: ({ project }) => {
      const record = project as Args;
      const index = native.projects.findIndex((p) => p.id === record.id);
      if (index >= 0) native.projects[index] = record;
      else native.projects.push(record);
      return null;
    },
    set_projects_order: ({ projects }) => {
      native.projects = [...(projects as Args[])];
      return null;
    },
    delete_project: ({ id }) => {
      native.projects = native.projects.filter((p) => p.id !== id);
      return null;
    },
    auto_scan_projects: () => native.projects,
    get_scan_settings: () => native.settings,
    update_scan_settings: ({ settings }) => {
      native.settings = settings as ScanSettings;
      return null;
    },
  };

  native.transport = {
    mode,
    async invoke(message) {
      const { command, args } = JSON.parse(message) as { command: string; args: Args };
      native.calls.push({ command, args });
      await Promise.resolve();
      const failure = native.failures.get(command);
      if (failure !== undefined) throw new Error(failure);
      const body = native.handlers.get(command) ?? bodies[command];
      if (!body) throw new Error(`command ${command} not found`);
      return JSON.stringify((await body(args)) ?? null);
    },
    async shell(message) {
      const op = JSON.parse(message) as Args;
      native.shellOps.push(op);
      await Promise.resolve();
      const failure = native.failures.get(String(op.op));
      if (failure !== undefined) throw new Error(failure);
      const answer = native.shellAnswers.get(String(op.op));
      return JSON.stringify((typeof answer === "function" ? await answer(op) : answer) ?? null);
    },
  };
  return native;
}

export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export const fileStats = (path: string, language: string, lines: number): FileStats => ({
  path,
  language,
  lines,
  comments: 0,
  blank: 0,
});
