// The sidebar with 500 saved projects: first render, a drag reorder, opening the
// context menu and a rename, each against rendering 500 plain list items in the same run.
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { it, vi } from "vitest";
import { setTransport } from "@/core/bridge";
import { QueryCache } from "@/core/query-cache";
import { App } from "@/app/App";
import { createFakeNative } from "@/test/fake-native";
import { printRows } from "./measure";

// The home view behind the sidebar draws canvas charts, which jsdom lacks.
vi.mock("@/components/ui/chart", () => import("@/test/chart-stub"));

const PROJECTS = 500;

function dataTransfer() {
  const data = new Map<string, string>();
  return {
    setData: (t: string, v: string) => void data.set(t, v),
    getData: (t: string) => data.get(t) ?? "",
    effectAllowed: "",
    dropEffect: "",
  };
}

async function time(run: () => void | Promise<void>): Promise<number> {
  const start = performance.now();
  await act(async () => {
    await run();
  });
  return performance.now() - start;
}

it("sidebar with 500 projects", async () => {
  const native = createFakeNative();
  native.projects = Array.from({ length: PROJECTS }, (_, i) => ({
    id: `/w/p${i}`,
    name: `Project ${i}`,
    path: `/w/p${i}`,
  }));
  setTransport(native.transport);
  Object.defineProperty(window, "innerWidth", { configurable: true, value: 1600 });

  const reference = await time(() => {
    render(
      <ul>
        {native.projects.map((p) => (
          <li key={String(p.id)}>{String(p.name)}</li>
        ))}
      </ul>,
    );
  });
  cleanup();

  const renderStart = performance.now();
  render(<App cache={new QueryCache()} />);
  await waitFor(
    () => {
      if (screen.queryAllByTestId("project-row").length !== PROJECTS) throw new Error("list not shown yet");
    },
    { interval: 1 },
  );
  const firstRender = performance.now() - renderStart;

  const rows = () => screen.getAllByTestId("project-row");
  const reorder = await time(() => {
    const transfer = dataTransfer();
    fireEvent.dragStart(rows()[0], { dataTransfer: transfer });
    fireEvent.dragOver(rows()[PROJECTS - 1], { dataTransfer: transfer });
    fireEvent.drop(rows()[PROJECTS - 1], { dataTransfer: transfer });
    fireEvent.dragEnd(rows()[0], { dataTransfer: transfer });
  });
  const contextMenu = await time(() => {
    fireEvent.contextMenu(rows()[250], { clientX: 100, clientY: 400 });
  });
  const rename =
    (await time(() => void fireEvent.click(screen.getByTestId("context-menu-rename")))) +
    (await time(
      () => void fireEvent.change(screen.getByTestId("project-rename-input"), { target: { value: "Renamed" } }),
    )) +
    (await time(() => void fireEvent.keyDown(screen.getByTestId("project-rename-input"), { key: "Enter" })));

  printRows(`Sidebar (${PROJECTS} projects, jsdom)`, [
    { name: "reference: 500 plain list items", ms: reference, reference },
    { name: "frame first render with the list loaded", ms: firstRender, reference },
    { name: "drag the first row onto the last", ms: reorder, reference },
    { name: "open the context menu", ms: contextMenu, reference },
    { name: "rename a row", ms: rename, reference },
  ]);
  cleanup();
  setTransport(undefined);
});
