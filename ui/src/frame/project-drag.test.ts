import { describe, expect, it } from "vitest";
import { droppedSourceId, reorderOnDragEnd, reorderOnDrop } from "./project-drag";

describe("droppedSourceId", () => {
  it.each([
    { data: { "text/plain": "a", "text/project-id": "b" }, recorded: "c", expected: "a" },
    { data: { "text/project-id": "b" }, recorded: "c", expected: "b" },
    { data: {}, recorded: "c", expected: "c" },
  ])("$expected", ({ data, recorded, expected }) => {
    expect(droppedSourceId((type) => (data as Record<string, string>)[type] ?? "", recorded)).toBe(expected);
  });

  it("falls back when reading the drag data throws", () => {
    expect(
      droppedSourceId(() => {
        throw new Error("protected");
      }, "c"),
    ).toBe("c");
  });
});

describe("reorder at the end of a drag", () => {
  it.each([
    { name: "drop on another row", move: reorderOnDrop("a", "b"), expected: ["a", "b"] },
    { name: "drop on itself", move: reorderOnDrop("a", "a"), expected: null },
    {
      name: "released outside after passing over a row",
      move: reorderOnDragEnd({ draggedId: "a", hoveredId: "c" }, false),
      expected: ["a", "c"],
    },
    {
      name: "released outside without leaving its row",
      move: reorderOnDragEnd({ draggedId: "a", hoveredId: "a" }, false),
      expected: null,
    },
    {
      name: "already handled by a drop",
      move: reorderOnDragEnd({ draggedId: "a", hoveredId: "c" }, true),
      expected: null,
    },
    { name: "no drag", move: reorderOnDragEnd(null, false), expected: null },
  ])("$name", ({ move, expected }) => {
    expect(move).toEqual(expected);
  });
});
