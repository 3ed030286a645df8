import { describe, expect, it, vi } from "vitest";
import { deferred } from "../test/fake-native";
import { failureMessage, QueryCache } from "./query-cache";

describe("QueryCache", () => {
  it("shares a request in flight between callers", async () => {
    const cache = new QueryCache(() => 1000);
    const pending = deferred<string>();
    const fetch = vi.fn(() => pending.promise);
    const first = cache.run("k", fetch);
    const second = cache.run("k", fetch);
    expect(second).toBe(first);
    expect(cache.snapshot("k")).toMatchObject({ loading: true, refreshing: false, data: undefined });
    pending.resolve("done");
    await expect(first).resolves.toBe("done");
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(cache.snapshot("k")).toMatchObject({ data: "done", loading: false, refreshing: false, updatedAt: 1000 });
  });

  it("starts a new request once the previous one finished", async () => {
    const cache = new QueryCache();
    const fetch = vi.fn(async () => "x");
    await cache.run("k", fetch);
    await cache.run("k", fetch);
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it("a forced run overtakes an older one: the older answer reaches only its caller", async () => {
    const cache = new QueryCache();
    const older = deferred<string>();
    const newer = deferred<string>();
    const olderRun = cache.run("k", () => older.promise);
    const newerRun = cache.run("k", () => newer.promise, true);
    expect(newerRun).not.toBe(olderRun);
    newer.resolve("new");
    await newerRun;
    older.resolve("old");
    await expect(olderRun).resolves.toBe("old");
    expect(cache.snapshot("k").data).toBe("new");
    expect(cache.snapshot("k").loading).toBe(false);
  });

  it("an older run finishing first does not clear the newer run's in-flight state", async () => {
    const cache = new QueryCache();
    const older = deferred<string>();
    const newer = deferred<string>();
    const olderRun = cache.run("k", () => older.promise);
    const newerRun = cache.run("k", () => newer.promise, true);
    older.resolve("old");
    await olderRun;
    expect(cache.snapshot("k")).toMatchObject({ data: undefined, loading: true });
    // A plain run now shares the newer request instead of starting a third.
    expect(cache.run("k", () => Promise.resolve("third"))).toBe(newerRun);
    newer.resolve("new");
    await newerRun;
    expect(cache.snapshot("k").data).toBe("new");
  });

  it("keeps old data while refreshing and reports the failure message", async () => {
    const cache = new QueryCache();
    cache.set("k", "cached");
    const failing = deferred<string>();
    const run = cache.run("k", () => failing.promise, true);
    expect(cache.snapshot("k")).toMatchObject({ data: "cached", refreshing: true, loading: false });
    failing.reject(new Error("disk gone"));
    await expect(run).rejects.toThrow("disk gone");
    expect(cache.snapshot("k")).toMatchObject({ data: "cached", error: "disk gone", refreshing: false });
  });

  it("a failure of an overtaken run does not touch the entry", async () => {
    const cache = new QueryCache();
    const older = deferred<string>();
    const olderRun = cache.run("k", () => older.promise);
    const newerRun = cache.run("k", async () => "new", true);
    await newerRun;
    older.reject("late failure");
    await expect(olderRun).rejects.toBe("late failure");
    expect(cache.snapshot("k")).toMatchObject({ data: "new", error: undefined });
  });

  it("a success clears an earlier error", async () => {
    const cache = new QueryCache();
    await cache.run("k", () => Promise.reject("nope")).catch(() => {});
    expect(cache.snapshot("k").error).toBe("nope");
    await cache.run("k", async () => 1);
    expect(cache.snapshot("k").error).toBeUndefined();
  });

  it("notifies listeners on start, finish and direct stores until unsubscribed", async () => {
    const cache = new QueryCache();
    const listener = vi.fn();
    const unsubscribe = cache.subscribe("k", listener);
    await cache.run("k", async () => 1);
    expect(listener).toHaveBeenCalledTimes(2);
    cache.set("k", 2);
    expect(listener).toHaveBeenCalledTimes(3);
    unsubscribe();
    cache.set("k", 3);
    expect(listener).toHaveBeenCalledTimes(3);
  });

  it("returns the same snapshot object until the entry changes", () => {
    const cache = new QueryCache();
    const a = cache.snapshot("k");
    expect(cache.snapshot("k")).toBe(a);
    cache.set("k", 1);
    expect(cache.snapshot("k")).not.toBe(a);
  });
});

describe("failureMessage", () => {
  it.each([
    { reason: new Error("with message"), expected: "with message" },
    { reason: "plain string", expected: "plain string" },
    { reason: { message: "object message" }, expected: "object message" },
    { reason: 42, expected: "Unknown error" },
    { reason: undefined, expected: "Unknown error" },
  ])("$expected", ({ reason, expected }) => {
    expect(failureMessage(reason)).toBe(expected);
  });
});
