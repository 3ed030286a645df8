// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { QueryCache } from "./query-cache";
import { useQuerySnapshot } from "./use-query";

describe("useQuerySnapshot", () => {
  it("follows the entry through loading, data and a switch of key", async () => {
    const cache = new QueryCache();
    const { result, rerender } = renderHook(({ key }) => useQuerySnapshot<number>(key, cache), { initialProps: { key: "a" } });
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
