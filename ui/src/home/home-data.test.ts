import { describe, expect, it, vi } from "vitest";
import { buildLookups } from "@/core/languages";
import { QueryCache, queryKey } from "@/core/query-cache";
import { summarizeScan, toScanFile, type ScanResult } from "@/core/scan-model";
import type { Project } from "@/core/types";
import { deferred } from "@/test/fake-native";
import {
  computeHomeInsights,
  homeDataState,
  NO_PROJECT_SCANNED,
  startHomeInsights,
  UNEXPECTED_HOME_ERROR,
  type HomeSources,
} from "./home-data";
import type { HomeInsights } from "./home-insights";
import { homeHqCacheKey, selectProjects } from "./project-selection";

const project = (name: string): Project => ({ id: `/code/${name}`, name, path: `/code/${name}` });
const scanOf = (lines: number): ScanResult =>
  summarizeScan([toScanFile({ path: "a.ts", language: "TypeScript", lines, comments: 0, blank: 0 })], 1);
const lookups = buildLookups([{ name: "TypeScript", color: "#3178c6", category: "code" }]);
const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Sources whose scans answer `lines` per folder, fail for `failing`, and record every call. */
function fakeSources(lines: Record<string, number>, overrides: Partial<HomeSources> = {}) {
  const calls: string[] = [];
  const stored = new Map<string, unknown>();
  const sources: HomeSources = {
    cache: new QueryCache(),
    workers: 2,
    lookups: async () => lookups,
    scan: async (path) => {
      calls.push(`scan ${path}`);
      if (!(path in lines)) throw new Error(`cannot scan ${path}`);
      return scanOf(lines[path]);
    },
    commitActivity: async (path) => {
      calls.push(`activity ${path}`);
      return [{ date: "2024-01-01" }];
    },
    loadStored: async (key) => stored.get(key) ?? null,
    store: async (key, payload) => {
      stored.set(key, payload);
      return null;
    },
    shown: async () => {
      calls.push("shown");
    },
    ...overrides,
  };
  return { sources, calls, stored };
}

const setup = (projects: Project[]) => {
  const selection = selectProjects(projects);
  return { selection, key: homeHqCacheKey(selection) };
};

describe("computeHomeInsights", () => {
  it("leaves out projects whose scan fails and counts failed history as no commits", async () => {
    const { sources } = fakeSources(
      { "/code/a": 10, "/code/c": 30 },
      {
        commitActivity: async (path) => {
          if (path === "/code/c") throw new Error("not a repository");
          return path === "/code/a" ? [{ date: "2024-01-01" }, { date: "2024-01-02" }] : "not a list";
        },
      },
    );
    const insights = await computeHomeInsights(selectProjects([project("a"), project("b"), project("c")]), sources);
    expect(insights.consideredProjects.map((p) => p.name)).toEqual(["a", "c"]);
    expect(insights.totalLines).toBe(40);
    expect(insights.longestStreakDays).toBe(2);
  });

  it("tells how many projects are done of all as each one finishes", async () => {
    const { sources } = fakeSources({ "/code/a": 10, "/code/b": 20, "/code/c": 30 });
    const told: string[] = [];
    await computeHomeInsights(selectProjects([project("a"), project("b"), project("c")]), sources, (done, total) =>
      told.push(`${done}/${total}`),
    );
    expect(told).toEqual(["0/3", "1/3", "2/3", "3/3"]);
  });

  it("fails with the fixed message when no project can be scanned", async () => {
    const { sources } = fakeSources({});
    await expect(computeHomeInsights(selectProjects([project("a"), project("b")]), sources)).rejects.toThrow(
      NO_PROJECT_SCANNED,
    );
  });

  it("runs each project's scan and history together, at most `workers` projects at once", async () => {
    const pending = new Map<string, ReturnType<typeof deferred<ScanResult>>>();
    const started: string[] = [];
    const { sources } = fakeSources(
      {},
      {
        workers: 2,
        scan: (path) => {
          started.push(`scan ${path}`);
          const d = deferred<ScanResult>();
          pending.set(path, d);
          return d.promise;
        },
        commitActivity: async (path) => {
          started.push(`activity ${path}`);
          return [];
        },
      },
    );
    const result = computeHomeInsights(selectProjects(["a", "b", "c"].map(project)), sources);
    await tick();
    expect(started).toEqual(["scan /code/a", "activity /code/a", "scan /code/b", "activity /code/b"]);
    pending.get("/code/b")!.resolve(scanOf(2));
    await tick();
    expect(started.slice(4)).toEqual(["scan /code/c", "activity /code/c"]);
    pending.get("/code/c")!.resolve(scanOf(3));
    pending.get("/code/a")!.resolve(scanOf(1));
    expect((await result).projectBarRows.map((r) => r.name)).toEqual(["c", "b", "a"]);
  });

  it("shares a scan already running for the folder and stores the answers in the folder's entries", async () => {
    const { sources, calls } = fakeSources({ "/code/a": 10 });
    const running = deferred<ScanResult>();
    const shared = sources.cache.run(queryKey("scan-directory", "/CODE/A/"), () => running.promise);
    const result = computeHomeInsights(selectProjects([project("a")]), sources);
    running.resolve(scanOf(7));
    await shared;
    expect((await result).totalLines).toBe(7);
    expect(calls).toEqual(["activity /code/a"]);
    expect(sources.cache.snapshot(queryKey("commit-activity", "/code/a")).data).toEqual([{ date: "2024-01-01" }]);
  });
});

describe("startHomeInsights", () => {
  const projects = [project("a"), project("b")];

  it("shows the stored payload at once, then the fresh one, and stores it", async () => {
    const scans = deferred<void>();
    const { sources, stored } = fakeSources(
      { "/code/a": 10, "/code/b": 20 },
      { scan: async (path) => (await scans.promise, scanOf(path === "/code/a" ? 10 : 20)) },
    );
    const { selection, key } = setup(projects);
    const old = {
      ...(await computeHomeInsights(selection, { ...sources, scan: async () => scanOf(1) })),
      totalLines: 2,
    };
    stored.set(key, old);

    startHomeInsights(selection, key, sources);
    expect(homeDataState(sources.cache.snapshot(key))).toEqual({
      loading: true,
      refreshing: false,
      error: undefined,
      data: undefined,
    });
    await tick();
    expect(homeDataState(sources.cache.snapshot(key)).data).toEqual(old);
    expect(sources.cache.snapshot(key).refreshing).toBe(true);

    scans.resolve();
    await tick();
    const fresh = sources.cache.snapshot<HomeInsights>(key).data!;
    expect(fresh.totalLines).toBe(30);
    expect(stored.get(key)).toEqual(fresh);
  });

  it("never lets a late stored payload replace a fresh aggregate", async () => {
    const late = deferred<unknown>();
    // The page never gets to show the payload, so nothing computed after it can hide it.
    const { sources } = fakeSources(
      { "/code/a": 10 },
      { loadStored: () => late.promise, shown: () => new Promise<void>(() => {}) },
    );
    const { selection, key } = setup([project("a")]);
    // Another showing of the view is already computing the same key.
    const running = sources.cache.run(key, () => computeHomeInsights(selection, sources));
    startHomeInsights(selection, key, sources);
    const fresh = await running;
    late.resolve({ ...fresh, totalLines: 999 });
    await tick();
    expect(sources.cache.snapshot<HomeInsights>(key).data?.totalLines).toBe(10);
  });

  it("starts the computation once the stored payload is on screen", async () => {
    const stored = deferred<unknown>();
    const { sources, calls } = fakeSources({ "/code/a": 10 }, { loadStored: () => stored.promise });
    const { selection, key } = setup([project("a")]);
    const earlier = await computeHomeInsights(selection, { ...sources, cache: new QueryCache() });
    calls.length = 0;
    startHomeInsights(selection, key, sources);
    await tick();
    expect(calls).toEqual([]);
    stored.resolve(earlier);
    await tick();
    expect(calls).toEqual(["shown", "scan /code/a", "activity /code/a"]);
  });

  it("asks for the stored payload only when the page has nothing, and ignores payloads of another shape", async () => {
    const loadStored = vi.fn(async () => ({ totalLines: "many" }));
    const { sources } = fakeSources({}, { loadStored });
    const { selection, key } = setup(projects);
    startHomeInsights(selection, key, sources);
    await tick();
    expect(homeDataState(sources.cache.snapshot(key))).toEqual({
      loading: false,
      refreshing: false,
      error: NO_PROJECT_SCANNED,
      data: undefined,
    });

    sources.cache.set(key, { totalLines: 1 });
    startHomeInsights(selection, key, sources);
    expect(loadStored).toHaveBeenCalledTimes(1);
  });

  it("keeps the stored payload without a message when every scan fails", async () => {
    const { sources, stored } = fakeSources({ "/code/a": 5, "/code/b": 6 });
    const { selection, key } = setup(projects);
    startHomeInsights(selection, key, sources);
    await tick();
    const previous = stored.get(key);

    const failing = { ...sources, cache: new QueryCache(), scan: async () => Promise.reject(new Error("gone")) };
    startHomeInsights(selection, key, failing);
    await tick();
    expect(homeDataState(failing.cache.snapshot(key))).toEqual({
      loading: false,
      refreshing: false,
      error: undefined,
      data: previous,
    });
  });

  it("shares a computation already running for the key and reruns the scans once it has finished", async () => {
    const { sources, calls } = fakeSources({ "/code/a": 1, "/code/b": 2 });
    const { selection, key } = setup(projects);
    startHomeInsights(selection, key, sources);
    startHomeInsights(selection, key, sources);
    await tick();
    expect(calls.filter((c) => c.startsWith("scan"))).toEqual(["scan /code/a", "scan /code/b"]);
    startHomeInsights(selection, key, sources);
    await tick();
    expect(calls.filter((c) => c.startsWith("scan"))).toHaveLength(4);
  });

  it.each([
    { name: "all of them live", stops: [], computes: true },
    // The view shown, hidden and shown again before the payload was read.
    { name: "the first one stopped", stops: [0], computes: true },
    { name: "every one stopped", stops: [0, 1, 2], computes: false },
  ])("three starts while the stored payload is read, $name: one read, at most one computation", async (c) => {
    const stored = deferred<unknown>();
    const loadStored = vi.fn(() => stored.promise);
    const { sources, calls } = fakeSources({ "/code/a": 1, "/code/b": 2 }, { loadStored });
    const { selection, key } = setup(projects);
    const stops = [0, 1, 2].map(() => startHomeInsights(selection, key, sources));
    for (const i of c.stops) stops[i]();
    stored.resolve(null);
    await tick();
    expect(loadStored).toHaveBeenCalledTimes(1);
    expect(calls.filter((call) => call.startsWith("scan"))).toEqual(c.computes ? ["scan /code/a", "scan /code/b"] : []);
    expect(sources.cache.snapshot<HomeInsights>(key).data?.totalLines).toBe(c.computes ? 3 : undefined);
  });

  it("applies no stored payload after it was stopped", async () => {
    const stored = deferred<unknown>();
    const { sources, calls } = fakeSources({ "/code/a": 1, "/code/b": 2 }, { loadStored: () => stored.promise });
    const { selection, key } = setup(projects);
    const otherKey = setup([project("a")]);
    const keep = await computeHomeInsights(otherKey.selection, fakeSources({ "/code/a": 1 }).sources);
    const stop = startHomeInsights(selection, key, sources);
    stop();
    stored.resolve(keep);
    await tick();
    expect(sources.cache.snapshot(key).data).toBeUndefined();
    // Nor does it start the computation it was about to start.
    expect(calls).toEqual([]);
  });

  it("does nothing without a considered project", async () => {
    const { sources, calls } = fakeSources({});
    const { selection, key } = setup([]);
    startHomeInsights(selection, key, sources);
    await tick();
    expect(calls).toEqual([]);
    expect(sources.cache.snapshot(key).loading).toBe(false);
  });

  it("ignores a failing save", async () => {
    const { sources } = fakeSources({ "/code/a": 3 }, { store: () => Promise.reject(new Error("disk full")) });
    const { selection, key } = setup([project("a")]);
    startHomeInsights(selection, key, sources);
    await tick();
    expect(homeDataState(sources.cache.snapshot<HomeInsights>(key)).data?.totalLines).toBe(3);
  });
});

describe("homeDataState", () => {
  const snapshot = (fields: object) => ({
    data: undefined,
    error: undefined,
    loading: false,
    refreshing: false,
    updatedAt: undefined,
    ...fields,
  });
  it.each([
    { name: "never run", fields: {}, state: { loading: true, refreshing: false, error: undefined, data: undefined } },
    {
      name: "first run",
      fields: { loading: true },
      state: { loading: true, refreshing: false, error: undefined, data: undefined },
    },
    {
      name: "failed",
      fields: { error: "boom" },
      state: { loading: false, refreshing: false, error: "boom", data: undefined },
    },
    {
      name: "failed without a message",
      fields: { error: "" },
      state: { loading: false, refreshing: false, error: UNEXPECTED_HOME_ERROR, data: undefined },
    },
    {
      name: "rerun after a failure",
      fields: { error: "boom", loading: true },
      state: { loading: true, refreshing: false, error: undefined, data: undefined },
    },
    {
      name: "data while refreshing",
      fields: { data: { x: 1 }, refreshing: true },
      state: { loading: false, refreshing: true, error: undefined, data: { x: 1 } },
    },
  ])("$name", ({ fields, state }) => {
    expect(homeDataState(snapshot(fields) as never)).toEqual(state);
  });
});
