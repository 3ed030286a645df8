// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DeferredChart } from "./deferred-chart";

vi.mock("./chart", () => import("@/test/chart-stub"));

describe("DeferredChart", () => {
  beforeEach(() =>
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "setTimeout", "clearTimeout"] }),
  );
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it("keeps an empty box of the chart's size until the page has painted, then draws the chart", () => {
    render(<DeferredChart option={{ series: [{ type: "pie" }] }} className="h-40" data-testid="chart" />);
    const placeholder = screen.getByTestId("chart");
    expect(placeholder.dataset.series).toBeUndefined();
    expect(placeholder.className).toContain("h-40");
    act(() => vi.runAllTimers());
    expect(screen.getByTestId("chart").dataset.series).toBe('["pie"]');
  });

  it("draws nothing once unmounted before the paint", () => {
    const { unmount } = render(<DeferredChart option={{}} data-testid="chart" />);
    unmount();
    expect(() => act(() => vi.runAllTimers())).not.toThrow();
    expect(vi.getTimerCount()).toBe(0);
  });
});
