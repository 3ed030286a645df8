import { describe, expect, it } from "vitest";
import { newCallId, ProgressStore, progressView, toProgressEvent, trackedCall, type ProgressEvent } from "./progress";

const event = (call: string, done: number, total: number | null, phase = "commits", found?: number): ProgressEvent =>
  found === undefined ? { call, phase, done, total } : { call, phase, done, total, found };

describe("progressView", () => {
  it.each([
    { e: event("a", 2345, 9083), noun: undefined, label: "2,345 / 9,083 commits", fraction: 2345 / 9083 },
    { e: event("a", 12034, null, "files"), noun: undefined, label: "12,034 files", fraction: undefined },
    { e: event("a", 3, 20, "projects"), noun: "projects", label: "3 / 20 projects", fraction: 0.15 },
    {
      e: event("a", 1204, null, "folders", 3),
      noun: undefined,
      label: "1,204 folders, 3 repositories found",
      fraction: undefined,
    },
    { e: event("a", 7, 20, "repositories"), noun: undefined, label: "7 / 20 repositories", fraction: 0.35 },
    { e: event("a", 0, 0), noun: undefined, label: "0 / 0 commits", fraction: 1 },
    { e: event("a", 12, 10), noun: undefined, label: "12 / 10 commits", fraction: 1 },
  ])("$label", ({ e, noun, label, fraction }) => {
    const view = progressView(e, noun);
    expect(view.label).toBe(label);
    if (fraction === undefined) expect(view.fraction).toBeUndefined();
    else expect(view.fraction).toBeCloseTo(fraction);
  });
});

describe("toProgressEvent", () => {
  it("reads the native event and refuses anything else", () => {
    expect(toProgressEvent({ call: "c", phase: "files", done: 5, total: null })).toEqual(event("c", 5, null, "files"));
    expect(toProgressEvent({ call: "c", phase: "folders", done: 5, total: null, found: 2 })).toEqual(
      event("c", 5, null, "folders", 2),
    );
    for (const bad of [null, 5, "x", { phase: "files", done: 1 }, { call: "c", phase: "files", done: "1" }]) {
      expect(toProgressEvent(bad)).toBeUndefined();
    }
  });
});

describe("ProgressStore", () => {
  it("keeps each call's latest event; a label follows the call last bound to it", () => {
    const store = new ProgressStore();
    let notified = 0;
    store.subscribe(() => (notified += 1));
    store.bind("scan:/p", "c1");
    store.receive(event("c1", 10, null, "files"));
    store.receive(event("c1", 20, null, "files"));
    store.receive(event("other", 1, 9));
    expect(store.get("scan:/p")).toEqual(event("c1", 20, null, "files"));
    expect(store.get("c1")).toBe(store.get("scan:/p"));
    // A new call for the label: the old one's events no longer show.
    store.bind("scan:/p", "c2");
    expect(store.get("scan:/p")).toBeUndefined();
    store.receive(event("c1", 30, null, "files"));
    expect(store.get("scan:/p")).toBeUndefined();
    store.receive(event("c2", 1, null, "files"));
    expect(store.get("scan:/p")?.done).toBe(1);
    expect(notified).toBe(7);
  });

  it("gives each call its own id and binds it before the call starts", async () => {
    const ids = new Set([newCallId(), newCallId(), newCallId()]);
    expect(ids.size).toBe(3);
    const store = new ProgressStore();
    let seen: string | undefined;
    const answer = await trackedCall(
      "k",
      async (call) => {
        store.receive(event(call, 4, 8));
        seen = call;
        return "done";
      },
      store,
    );
    expect(answer).toBe("done");
    expect(seen).toBeDefined();
    // Answered: nothing more to show, even when the call failed.
    expect(store.get("k")).toBeUndefined();
    store.receive(event(seen as string, 8, 8)); // a late event of the answered call
    expect(store.get("k")).toBeUndefined();
    await expect(
      trackedCall(
        "k",
        async (call) => {
          store.receive(event(call, 1, 8));
          expect(store.get("k")?.done).toBe(1);
          throw new Error("no");
        },
        store,
      ),
    ).rejects.toThrow("no");
    expect(store.get("k")).toBeUndefined();
  });
});
