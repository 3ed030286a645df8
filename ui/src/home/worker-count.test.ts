import { describe, expect, it } from "vitest";
import { deferred } from "@/test/fake-native";
import { homeWorkerCount, mapWithLimit } from "./worker-count";

describe("homeWorkerCount", () => {
  it.each([
    [4, 2],
    [6, 3],
    [7, 3],
    [16, 8],
    [32, 8],
    [2, 2],
    [1, 2],
    [0, 2],
    [undefined, 2],
    [Number.NaN, 2],
  ])("%s logical processors -> %i projects at once", (processors, workers) => {
    expect(homeWorkerCount(processors)).toBe(workers);
  });
});

describe("mapWithLimit", () => {
  it("never runs more than the limit at once, takes items in order and keeps the results' order", async () => {
    const pending = Array.from({ length: 5 }, () => deferred<string>());
    const started: number[] = [];
    let running = 0;
    let peak = 0;
    const done = mapWithLimit(["a", "b", "c", "d", "e"], 2, async (item, index) => {
      started.push(index);
      running++;
      peak = Math.max(peak, running);
      const value = await pending[index].promise;
      running--;
      return `${item}${value}`;
    });
    await Promise.resolve();
    expect(started).toEqual([0, 1]);
    pending[1].resolve("1");
    await new Promise((r) => setTimeout(r, 0));
    expect(started).toEqual([0, 1, 2]);
    for (const [i, d] of [4, 3, 2, 0].map((i) => [i, pending[i]] as const)) d.resolve(String(i));
    expect(await done).toEqual(["a0", "b1", "c2", "d3", "e4"]);
    expect(peak).toBe(2);
  });

  it("answers an empty list at once", async () => {
    expect(await mapWithLimit([], 4, async () => 1)).toEqual([]);
  });
});
