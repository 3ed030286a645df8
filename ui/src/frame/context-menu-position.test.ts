import { describe, expect, it } from "vitest";
import { contextMenuPosition } from "./context-menu-position";

describe("contextMenuPosition", () => {
  const window = { width: 1600, height: 1100 };
  it.each([
    { name: "inside the window", pointer: { x: 300, y: 200 }, expected: { left: 300, top: 200 } },
    {
      name: "20 px from the right edge starts 180 px from it",
      pointer: { x: 1580, y: 200 },
      expected: { left: 1420, top: 200 },
    },
    { name: "near the bottom", pointer: { x: 300, y: 1090 }, expected: { left: 300, top: 990 } },
    { name: "near the top left corner", pointer: { x: 2, y: 3 }, expected: { left: 8, top: 8 } },
  ])("$name", ({ pointer, expected }) => {
    expect(contextMenuPosition(pointer, window)).toEqual(expected);
  });

  it("a window smaller than the menu keeps the 8 px margin", () => {
    expect(contextMenuPosition({ x: 50, y: 50 }, { width: 100, height: 100 })).toEqual({ left: 8, top: 8 });
  });
});
