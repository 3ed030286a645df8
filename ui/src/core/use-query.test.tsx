// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ProgressStore } from "./progress";
import { QueryCache } from "./query-cache";
import { useProgress, useQuerySnapshot } from "./use-query";

describe("useQuerySnapshot", () => {
  it("follows the entry through loading, data and a switch of key", async () => {
    const cache = new QueryCache();
    const { result, rerender } = renderHook(({ key }) => useQuerySnapshot<number>(key, cache), {
      initialProps: { key: "a" },
    });
    expect(result.current).toMatchObject({ loading: false, data: undefined });
    let release: (v: number) => void = () => {};
    act(() => void cache.run("a", () => new Promise<number>((r) => (release = r))));
    expect(result.current.loading).toBe(true);
    await act(async () => release(5));
    expect(result.current).toMatchObject({ loading: false, data: 5 });
    act(() => cache.set("b", 9));
    rerender({ key: "b" });
    expect(result.current.data).toBe(9);
  });
});

describe("useProgress", () => {
  it("follows the call bound to a label, event by event", () => {
    const store = new ProgressStore();
    const { result, rerender } = renderHook(({ id }) => useProgress(id, store), {
      initialProps: { id: "key" as string | undefined },
    });
    expect(result.current).toBeUndefined();
    act(() => store.bind("key", "c1"));
    act(() => store.receive({ call: "c1", phase: "commits", done: 10, total: 90 }));
    expect(result.current).toEqual({ call: "c1", phase: "commits", done: 10, total: 90 });
    act(() => store.receive({ call: "c1", phase: "commits", done: 50, total: 90 }));
    expect(result.current?.done).toBe(50);
    rerender({ id: undefined });
    expect(result.current).toBeUndefined();
  });
});
