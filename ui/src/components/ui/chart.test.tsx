// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

// The instance is faked: jsdom has no canvas. What the chart draws is checked in the real window.
const instances: FakeInstance[] = [];
interface FakeInstance {
  element: HTMLElement;
  options: unknown[];
  handlers: Map<string, () => void>;
  setOption: ReturnType<typeof vi.fn>;
  resize: ReturnType<typeof vi.fn>;
  dispose: ReturnType<typeof vi.fn>;
  on: (event: string, handler: () => void) => void;
  off: (event: string) => void;
}

vi.mock("echarts/core", () => ({
  use: () => {},
  init: (element: HTMLElement) => {
    const instance: FakeInstance = {
      element,
      options: [],
      handlers: new Map(),
      setOption: vi.fn((option: unknown) => instance.options.push(option)),
      resize: vi.fn(),
      dispose: vi.fn(),
      on: (event, handler) => instance.handlers.set(event, handler),
      off: (event) => instance.handlers.delete(event),
    };
    instances.push(instance);
    return instance;
  },
}));

const { Chart } = await import("./chart");

afterEach(() => {
  cleanup();
  instances.length = 0;
});

describe("Chart", () => {
  it("owns one instance: each new option replaces the last, unmounting disposes it", () => {
    const first = { series: [{ type: "bar" }] };
    const second = { series: [{ type: "pie" }] };
    const { rerender, unmount } = render(<Chart option={first} data-testid="chart" className="h-40" />);
    expect(instances).toHaveLength(1);
    const [instance] = instances;
    expect(instance.element).toBe(screen.getByTestId("chart"));
    expect(instance.element.className).toContain("h-40");
    rerender(<Chart option={first} data-testid="chart" />);
    rerender(<Chart option={second} data-testid="chart" />);
    expect(instance.setOption.mock.calls).toEqual([
      [first, { notMerge: true }],
      [second, { notMerge: true }],
    ]);
    unmount();
    expect(instance.dispose).toHaveBeenCalledTimes(1);
    expect(instances).toHaveLength(1);
  });

  it("hands its instance to onChart once and calls the returned release before disposing", () => {
    const events: string[] = [];
    const onChart = vi.fn((instance: unknown) => {
      events.push(instance === instances[0] ? "chart" : "other");
      return () => events.push(instances[0].dispose.mock.calls.length === 0 ? "release" : "late release");
    });
    const { rerender, unmount } = render(<Chart option={{}} onChart={onChart} />);
    rerender(<Chart option={{ series: [] }} onChart={onChart} />);
    unmount();
    expect(events).toEqual(["chart", "release"]);
    expect(instances[0].dispose).toHaveBeenCalledTimes(1);
  });

  it("marks its element once the first frame is drawn", () => {
    render(<Chart option={{}} data-testid="chart" />);
    const element = screen.getByTestId("chart");
    expect(element.dataset.rendered).toBeUndefined();
    act(() => instances[0].handlers.get("rendered")!());
    expect(element.dataset.rendered).toBe("true");
    expect(instances[0].handlers.has("rendered")).toBe(false);
  });

  it("follows the size of its box", async () => {
    let notify: () => void = () => {};
    const observed: Element[] = [];
    vi.stubGlobal(
      "ResizeObserver",
      class {
        constructor(callback: () => void) {
          notify = callback;
        }
        observe(element: Element) {
          observed.push(element);
        }
        disconnect() {}
      },
    );
    try {
      render(<Chart option={{}} data-testid="chart" />);
      expect(observed).toEqual([screen.getByTestId("chart")]);
      notify();
      await new Promise((resolve) => requestAnimationFrame(() => resolve(null)));
      expect(instances[0].resize).toHaveBeenCalledTimes(1);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
