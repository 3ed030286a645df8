import { describe, expect, it } from "vitest";
import { paintReportBackground } from "./pdf-background";

/** A context that records its gradients and fills. */
function recorder() {
  const calls: unknown[][] = [];
  const gradient = (kind: string, ...args: number[]) => {
    const stops: [number, string][] = [];
    calls.push([kind, ...args, stops]);
    return { addColorStop: (offset: number, color: string) => stops.push([offset, color]) };
  };
  const context = {
    fillStyle: undefined as unknown,
    createLinearGradient: (...args: number[]) => gradient("linear", ...args),
    createRadialGradient: (...args: number[]) => gradient("radial", ...args),
    fillRect: (...args: number[]) => calls.push(["fill", ...args]),
  };
  return { context: context as unknown as CanvasRenderingContext2D, calls };
}

describe("the report's background on a page canvas", () => {
  it("paints the wash, then the right glow, then the left one on top, each reaching the farthest corner", () => {
    const { context, calls } = recorder();
    paintReportBackground(context, 1200, 21000);
    const reach = Math.hypot(1200, 21000);
    expect(calls).toEqual([
      [
        "linear",
        0,
        0,
        0,
        21000,
        [
          [0, "#eef5ff"],
          [1, "#ecfeff"],
        ],
      ],
      ["fill", 0, 0, 1200, 21000],
      [
        "radial",
        1200,
        0,
        0,
        1200,
        0,
        reach,
        [
          [0, "rgba(14,165,233,0.12)"],
          [0.35, "rgba(14,165,233,0)"],
        ],
      ],
      ["fill", 0, 0, 1200, reach * 0.35],
      [
        "radial",
        0,
        0,
        0,
        0,
        0,
        reach,
        [
          [0, "rgba(37,99,235,0.14)"],
          [0.35, "rgba(37,99,235,0)"],
        ],
      ],
      ["fill", 0, 0, 1200, reach * 0.35],
    ]);
  });
});
