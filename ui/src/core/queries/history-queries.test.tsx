// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "@/core/bridge";
import { QueryCache } from "@/core/query-cache";
import { createFakeNative, deferred, type FakeNative } from "@/test/fake-native";
import { commitActivityKey, useCommitActivity } from "./commit-activity-query";
import { contributorsDashboardKey, useContributorsDashboard } from "./contributors-dashboard-query";
import { useCachedQuery } from "@/core/use-cached-query";

let native: FakeNative;
let cache: QueryCache;

beforeEach(() => {
  native = createFakeNative();
  setTransport(native.transport);
  cache = new QueryCache();
});

afterEach(() => {
  vi.useRealTimers();
  setTransport(undefined);
});

const settle = () => act(async () => {});

describe("useCachedQuery", () => {
  it("without a key stays idle and asks for nothing", async () => {
    const fetch = vi.fn(async () => 1);
    const { result } = renderHook(() => useCachedQuery(undefined, fetch, "fallback", cache));
    await settle();
    expect(result.current).toEqual({ status: "idle" });
    expect(fetch).not.toHaveBeenCalled();
  });

  it("loads, then shows the answer", async () => {
    const answer = deferred<string>();
    const { result } = renderHook(() => useCachedQuery("k", () => answer.promise, "fallback", cache));
    expect(result.current).toEqual({ status: "loading" });
    await act(async () => answer.resolve("rows"));
    expect(result.current).toEqual({ status: "ready", data: "rows" });
  });

  it("shows cached data at once and replaces them with the refresh it starts", async () => {
    cache.set("k", "old");
    const answer = deferred<string>();
    const fetch = vi.fn(() => answer.promise);
    const { result } = renderHook(() => useCachedQuery("k", fetch, "fallback", cache));
    expect(result.current).toEqual({ status: "ready", data: "old" });
    expect(fetch).toHaveBeenCalledTimes(1);
    await act(async () => answer.resolve("new"));
    expect(result.current).toEqual({ status: "ready", data: "new" });
  });

  it("when asked for fresh data, waits for its own answer instead of showing the cached one", async () => {
    cache.set("k", "old");
    const answer = deferred<string>();
    const { result } = renderHook(() => useCachedQuery("k", () => answer.promise, "fallback", cache, { fresh: true }));
    expect(result.current).toEqual({ status: "loading" });
    await act(async () => answer.resolve("new"));
    expect(result.current).toEqual({ status: "ready", data: "new" });
  });

  it("shares a request already in flight", async () => {
    const answer = deferred<string>();
    void cache.run("k", () => answer.promise);
    const fetch = vi.fn(async () => "mine");
    const { result } = renderHook(() => useCachedQuery("k", fetch, "fallback", cache));
    await act(async () => answer.resolve("shared"));
    expect(fetch).not.toHaveBeenCalled();
    expect(result.current).toEqual({ status: "ready", data: "shared" });
  });

  it.each([
    {
      name: "its message",
      failure: new Error("disk gone"),
      cached: undefined,
      expected: { status: "error", message: "disk gone" },
    },
    {
      name: "the fallback for an empty message",
      failure: new Error(""),
      cached: undefined,
      expected: { status: "error", message: "fallback" },
    },
    {
      name: "nothing while earlier data exist",
      failure: new Error("disk gone"),
      cached: "old",
      expected: { status: "ready", data: "old" },
    },
  ])("a failure shows $name", async ({ failure, cached, expected }) => {
    if (cached !== undefined) cache.set("k", cached);
    const { result } = renderHook(() => useCachedQuery("k", () => Promise.reject(failure), "fallback", cache));
    await settle();
    expect(result.current).toEqual(expected);
  });

  it("after a switch of key, the old key's late answer is not shown", async () => {
    const first = deferred<string>();
    const second = deferred<string>();
    const answers: Record<string, Promise<string>> = { a: first.promise, b: second.promise };
    const { result, rerender } = renderHook(({ key }) => useCachedQuery(key, () => answers[key], "fallback", cache), {
      initialProps: { key: "a" },
    });
    rerender({ key: "b" });
    await act(async () => first.reject(new Error("late failure of a")));
    expect(result.current).toEqual({ status: "loading" });
    await act(async () => second.resolve("b rows"));
    expect(result.current).toEqual({ status: "ready", data: "b rows" });
  });

  it("after a switch of key, not one render shows the old key's failure", async () => {
    const states: unknown[] = [];
    const second = deferred<string>();
    const fetches: Record<string, () => Promise<string>> = {
      a: () => Promise.reject(new Error("a failed")),
      b: () => second.promise,
    };
    const { rerender } = renderHook(
      ({ key }) => {
        const state = useCachedQuery(key, fetches[key], "fallback", cache);
        states.push(state);
        return state;
      },
      { initialProps: { key: "a" } },
    );
    await settle();
    expect(states.at(-1)).toEqual({ status: "error", message: "a failed" });
    const before = states.length;
    rerender({ key: "b" });
    await act(async () => second.resolve("b rows"));
    const afterSwitch = states.slice(before);
    expect(afterSwitch.at(-1)).toEqual({ status: "ready", data: "b rows" });
    expect(afterSwitch).not.toContainEqual({ status: "error", message: "a failed" });
  });

  it("coming back to a key, a fresh view waits for its new request, not the one it left", async () => {
    cache.set("a", "old a");
    const requests = [deferred<string>(), deferred<string>()];
    let made = 0;
    const fetchA = () => requests[made++].promise;
    const { result, rerender } = renderHook(
      ({ key }) =>
        useCachedQuery(key, key === "a" ? fetchA : () => new Promise<string>(() => {}), "fallback", cache, {
          fresh: true,
        }),
      { initialProps: { key: "a" } },
    );
    rerender({ key: "b" });
    // The request of the first visit answers while the view shows another key.
    await act(async () => requests[0].resolve("first visit's a"));
    rerender({ key: "a" });
    await settle();
    expect(made).toBe(2);
    expect(result.current).toEqual({ status: "loading" });
    await act(async () => requests[1].resolve("second visit's a"));
    expect(result.current).toEqual({ status: "ready", data: "second visit's a" });
  });
});

describe("the history requests", () => {
  it("ask for the project's commit activity under its cache key, only with git history", async () => {
    native.handlers.set("get_commit_activity", () => [{ date: "2024-01-01" }]);
    const { result, rerender } = renderHook(({ git }) => useCommitActivity("/work/App/", git, cache), {
      initialProps: { git: false },
    });
    await settle();
    expect(result.current.status).toBe("idle");
    expect(native.callsOf("get_commit_activity")).toEqual([]);
    rerender({ git: true });
    await settle();
    expect(native.callsOf("get_commit_activity")).toEqual([{ path: "/work/App/" }]);
    expect(cache.snapshot(commitActivityKey("/work/app")).data).toEqual([{ date: "2024-01-01" }]);
    expect(result.current).toEqual({ status: "ready", data: [{ date: "2024-01-01" }] });
  });

  it("say which data failed when the native message is empty", async () => {
    native.failures.set("get_commit_activity", "");
    native.failures.set("get_contributors_dashboard_data", "");
    const evolution = renderHook(() => useCommitActivity("/p", true, cache));
    const contributors = renderHook(() => useContributorsDashboard("/p", true, cache));
    await settle();
    expect(evolution.result.current).toEqual({ status: "error", message: "Failed to load evolution data" });
    expect(contributors.result.current).toEqual({ status: "error", message: "Failed to load contributors data" });
  });

  it("give up on the contributors after 20 seconds and drop the late answer", async () => {
    vi.useFakeTimers();
    const answer = deferred<unknown>();
    native.handlers.set("get_contributors_dashboard_data", () => answer.promise);
    const { result } = renderHook(() => useContributorsDashboard("/slow", true, cache));
    await act(async () => vi.advanceTimersByTimeAsync(19_999));
    expect(result.current).toEqual({ status: "loading" });
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(result.current).toEqual({
      status: "error",
      message: "Contributors analysis took too long. Please try again.",
    });
    await act(async () => answer.resolve({ total_commits: 1, total_lines: 1, contributors: [] }));
    expect(result.current.status).toBe("error");
    expect(cache.snapshot(contributorsDashboardKey("/slow")).data).toBeUndefined();
  });
});
