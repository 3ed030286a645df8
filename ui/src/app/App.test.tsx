// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "@/core/bridge";
import { QueryCache } from "@/core/query-cache";
import { createFakeNative, type FakeNative } from "@/test/fake-native";
import { SIDEBAR_WIDTH_KEY } from "@/frame/sidebar-width";
import { App } from "./App";

// The analysis view's charts draw on a canvas, which jsdom lacks.
vi.mock("@/components/ui/chart", () => import("@/test/chart-stub"));

let native: FakeNative;

function setWindowWidth(width: number) {
  Object.defineProperty(window, "innerWidth", { configurable: true, value: width });
}

async function renderFrame() {
  render(<App cache={new QueryCache()} />);
  await waitFor(() => expect(native.callsOf("load_projects").length).toBeGreaterThan(0));
  await act(async () => {});
  // The home view's dashboard scans every saved project; once it is done, the
  // calls the tests look at are those their own actions make.
  await waitFor(() => expect(screen.queryByTestId("hq-loading") ?? screen.queryByTestId("hq-refreshing")).toBeNull());
  native.calls.length = 0;
}

const frame = () => screen.getByTestId("app-frame");
const sidebar = () => screen.getByTestId("sidebar");
const rows = () => screen.queryAllByTestId("project-row");
const rowNames = () => rows().map((row) => row.textContent);

/** A minimal DataTransfer, which jsdom lacks. */
function dataTransfer() {
  const data = new Map<string, string>();
  return {
    setData: (type: string, value: string) => void data.set(type, value),
    getData: (type: string) => data.get(type) ?? "",
    effectAllowed: "",
    dropEffect: "",
    data,
  };
}

beforeEach(() => {
  native = createFakeNative();
  native.projects = [
    { id: "/p/one", name: "One", path: "/p/one" },
    { id: "/p/two", name: "Two", path: "/p/two" },
    { id: "/p/three", name: "Three", path: "/p/three" },
  ];
  setTransport(native.transport);
  setWindowWidth(1600);
  Object.defineProperty(window, "innerHeight", { configurable: true, value: 1100 });
  localStorage.clear();
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  setTransport(undefined);
  vi.restoreAllMocks();
});

describe("frame", () => {
  it("shows the sidebar with the saved projects and the home view", async () => {
    await renderFrame();
    expect(frame().dataset.compact).toBe("false");
    expect(sidebar().dataset.open).toBe("true");
    expect(rowNames()).toEqual(["One", "Two", "Three"]);
    expect(screen.getByTestId("home-view")).toBeTruthy();
    expect(screen.getByLabelText("Go to Home")).toBeTruthy();
    expect(screen.getByAltText("Logo")).toBeTruthy();
    expect(screen.getByText("Your biggest coding projects.")).toBeTruthy();
  });

  it("says so when there is no saved project", async () => {
    native.projects = [];
    await renderFrame();
    expect(screen.getByText("No recent projects")).toBeTruthy();
  });

  it("closes the sidebar below 1024 px and reopens it when wider again", async () => {
    await renderFrame();
    act(() => {
      setWindowWidth(1000);
      window.dispatchEvent(new Event("resize"));
    });
    expect(frame().dataset.compact).toBe("true");
    expect(sidebar().dataset.open).toBe("false");
    expect(screen.getByTestId("open-sidebar-button").getAttribute("aria-label")).toBe("Open sidebar");
    expect(screen.queryByTestId("sidebar-resize-handle")).toBeNull();

    fireEvent.click(screen.getByTestId("open-sidebar-button"));
    expect(sidebar().dataset.open).toBe("true");
    fireEvent.click(screen.getByLabelText("Close sidebar overlay"));
    expect(sidebar().dataset.open).toBe("false");

    act(() => {
      setWindowWidth(1300);
      window.dispatchEvent(new Event("resize"));
    });
    expect(frame().dataset.compact).toBe("false");
    expect(sidebar().dataset.open).toBe("true");
    expect(screen.queryByTestId("open-sidebar-button")).toBeNull();
  });

  it("starts closed on a compact window; navigation closes it there", async () => {
    setWindowWidth(900);
    await renderFrame();
    expect(sidebar().dataset.open).toBe("false");
    fireEvent.click(screen.getByTestId("open-sidebar-button"));
    fireEvent.click(screen.getByTestId("nav-settings"));
    expect(sidebar().dataset.open).toBe("false");
    expect(frame().dataset.view).toBe("settings");
  });

  it("the toggle closes and reopens the sidebar on a wide window", async () => {
    await renderFrame();
    fireEvent.click(screen.getByLabelText("Close sidebar"));
    expect(sidebar().dataset.open).toBe("false");
    fireEvent.click(screen.getByTestId("open-sidebar-button"));
    expect(sidebar().dataset.open).toBe("true");
  });
});

describe("sidebar width", () => {
  it.each([
    { stored: "1000", width: "460" },
    { stored: "100", width: "220" },
    { stored: "wide", width: "256" },
  ])("stored $stored opens at $width px and is written back", async ({ stored, width }) => {
    localStorage.setItem(SIDEBAR_WIDTH_KEY, stored);
    await renderFrame();
    expect(sidebar().dataset.width).toBe(width);
    expect(sidebar().style.width).toBe(`${width}px`);
    expect(localStorage.getItem(SIDEBAR_WIDTH_KEY)).toBe(width);
  });

  it("dragging the handle resizes within 220..460 and restores the cursor", async () => {
    await renderFrame();
    const handle = screen.getByTestId("sidebar-resize-handle");
    expect(handle.getAttribute("role")).toBe("separator");
    expect(handle.getAttribute("aria-label")).toBe("Resize sidebar");
    fireEvent.mouseDown(handle, { clientX: 256 });
    expect(document.body.style.cursor).toBe("col-resize");
    expect(document.body.style.userSelect).toBe("none");
    fireEvent.mouseMove(window, { clientX: 333 });
    expect(sidebar().dataset.width).toBe("333");
    fireEvent.mouseMove(window, { clientX: 900 });
    expect(sidebar().dataset.width).toBe("460");
    fireEvent.mouseMove(window, { clientX: 10 });
    expect(sidebar().dataset.width).toBe("220");
    fireEvent.mouseUp(window);
    expect(document.body.style.cursor).toBe("");
    expect(document.body.style.userSelect).toBe("");
    expect(localStorage.getItem(SIDEBAR_WIDTH_KEY)).toBe("220");
  });

  it("shows at most 85% of a narrow window", async () => {
    localStorage.setItem(SIDEBAR_WIDTH_KEY, "460");
    setWindowWidth(500);
    await renderFrame();
    fireEvent.click(screen.getByTestId("open-sidebar-button"));
    expect(sidebar().style.width).toBe("425px");
  });
});

describe("project rows", () => {
  const openMenu = (index: number, x = 100, y = 100) =>
    fireEvent.contextMenu(rows()[index], { clientX: x, clientY: y });

  it("a click opens the project and highlights its row", async () => {
    await renderFrame();
    await act(async () => void fireEvent.click(rows()[1]));
    await waitFor(() => expect(screen.getByTestId("analysis-view")).toBeTruthy());
    expect(native.callsOf("scan_directory")).toEqual([{ path: "/p/two" }]);
    expect(rows().map((r) => r.dataset.active)).toEqual(["false", "true", "false"]);
    expect(native.callsOf("upsert_project")).toEqual([]);
  });

  it("the context menu stays inside the window and closes on Escape and scroll", async () => {
    await renderFrame();
    openMenu(0, 1580, 1090);
    const menu = screen.getByTestId("project-context-menu");
    expect(menu.style.left).toBe("1420px");
    expect(menu.style.top).toBe("990px");
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByTestId("project-context-menu")).toBeNull();
    openMenu(0);
    fireEvent.scroll(window);
    expect(screen.queryByTestId("project-context-menu")).toBeNull();
    openMenu(0);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByTestId("project-context-menu")).toBeNull();
  });

  it.each([
    { name: "Enter commits the trimmed name", text: "  Renamed  ", finish: "Enter", expected: "Renamed", saved: true },
    { name: "Enter on blanks changes nothing", text: "   ", finish: "Enter", expected: "One", saved: false },
    { name: "Escape cancels", text: "Renamed", finish: "Escape", expected: "One", saved: false },
    { name: "leaving the field cancels", text: "Renamed", finish: "blur", expected: "One", saved: false },
  ])("rename: $name", async ({ text, finish, expected, saved }) => {
    await renderFrame();
    openMenu(0);
    fireEvent.click(screen.getByTestId("context-menu-rename"));
    const input = screen.getByTestId("project-rename-input") as HTMLInputElement;
    expect(document.activeElement).toBe(input);
    expect(input.value).toBe("One");
    fireEvent.click(input);
    expect(native.callsOf("scan_directory")).toEqual([]);
    fireEvent.change(input, { target: { value: text } });
    if (finish === "blur") fireEvent.blur(input);
    else fireEvent.keyDown(input, { key: finish });
    expect(screen.queryByTestId("project-rename-input")).toBeNull();
    expect(rowNames()[0]).toBe(expected);
    await act(async () => {});
    expect(native.callsOf("upsert_project")).toHaveLength(saved ? 1 : 0);
  });

  it("delete asks first; cancelling keeps the project, confirming removes it", async () => {
    await renderFrame();
    openMenu(1);
    fireEvent.click(screen.getByTestId("context-menu-delete"));
    expect(screen.queryByTestId("project-context-menu")).toBeNull();
    expect(screen.getByTestId("delete-confirm-text").textContent).toBe('Delete "Two" from recent projects?');
    fireEvent.click(screen.getByTestId("delete-cancel-button"));
    expect(rowNames()).toEqual(["One", "Two", "Three"]);
    openMenu(1);
    fireEvent.click(screen.getByTestId("context-menu-delete"));
    fireEvent.click(within(screen.getByTestId("delete-confirm-dialog")).getByText("Delete"));
    expect(rowNames()).toEqual(["One", "Three"]);
    await waitFor(() => expect(native.callsOf("delete_project")).toEqual([{ id: "/p/two" }]));
  });

  it("dropping a dragged row on another reorders with the drag data", async () => {
    await renderFrame();
    const transfer = dataTransfer();
    fireEvent.dragStart(rows()[0], { dataTransfer: transfer });
    expect(transfer.data.get("text/plain")).toBe("/p/one");
    expect(transfer.data.get("text/project-id")).toBe("/p/one");
    expect(transfer.effectAllowed).toBe("move");
    fireEvent.dragOver(rows()[2], { dataTransfer: transfer });
    fireEvent.drop(rows()[2], { dataTransfer: transfer });
    fireEvent.dragEnd(rows()[0], { dataTransfer: transfer });
    expect(rowNames()).toEqual(["Two", "Three", "One"]);
    await waitFor(() => expect(native.callsOf("set_projects_order")).toHaveLength(1));
  });

  it("releasing outside the list moves onto the last row passed over", async () => {
    await renderFrame();
    const transfer = dataTransfer();
    fireEvent.dragStart(rows()[2], { dataTransfer: transfer });
    fireEvent.dragOver(rows()[1], { dataTransfer: transfer });
    fireEvent.dragOver(rows()[0], { dataTransfer: transfer });
    fireEvent.dragEnd(rows()[2], { dataTransfer: transfer });
    expect(rowNames()).toEqual(["Three", "One", "Two"]);
  });

  it("releasing a row over itself changes nothing", async () => {
    await renderFrame();
    const transfer = dataTransfer();
    fireEvent.dragStart(rows()[1], { dataTransfer: transfer });
    fireEvent.dragOver(rows()[1], { dataTransfer: transfer });
    fireEvent.drop(rows()[1], { dataTransfer: transfer });
    fireEvent.dragEnd(rows()[1], { dataTransfer: transfer });
    expect(rowNames()).toEqual(["One", "Two", "Three"]);
    await act(async () => {});
    expect(native.callsOf("set_projects_order")).toEqual([]);
  });
});

describe("settings view", () => {
  async function openSettings() {
    await renderFrame();
    fireEvent.click(screen.getByTestId("nav-settings"));
    await waitFor(() => expect(screen.getByTestId("settings-view")).toBeTruthy());
    return {
      text: screen.getByTestId("settings-expressions") as HTMLTextAreaElement,
      box: screen.getByTestId("settings-follow-symlinks") as HTMLInputElement,
      save: screen.getByTestId("settings-save") as HTMLButtonElement,
    };
  }

  it("loads the settings; blank edits and a ticked-then-unticked box keep Save disabled", async () => {
    native.settings = { excluded_expressions: ["dist", "*.lock"], follow_symlinks: false };
    const { text, box, save } = await openSettings();
    expect(text.value).toBe("dist\n*.lock");
    expect(screen.getByTestId("settings-expression-count").textContent).toBe("2 expression(s)");
    expect(save.disabled).toBe(true);
    fireEvent.change(text, { target: { value: "dist  \n*.lock\n\n   " } });
    expect(save.disabled).toBe(true);
    fireEvent.click(box);
    expect(save.disabled).toBe(false);
    fireEvent.click(box);
    expect(save.disabled).toBe(true);
  });

  it("saves the trimmed list and the checkbox, then returns home", async () => {
    const { text, box, save } = await openSettings();
    fireEvent.change(text, { target: { value: " node_modules \n\n*.min.js" } });
    fireEvent.click(box);
    expect(screen.getByTestId("settings-expression-count").textContent).toBe("2 expression(s)");
    await act(async () => void fireEvent.click(save));
    expect(native.callsOf("update_scan_settings")).toEqual([
      { settings: { excluded_expressions: ["node_modules", "*.min.js"], follow_symlinks: true } },
    ]);
    expect(frame().dataset.view).toBe("dashboard");
  });

  it("a failed load opens the defaults", async () => {
    native.failures.set("get_scan_settings", "broken");
    const { text, box } = await openSettings();
    expect(text.value).toBe("");
    expect(box.checked).toBe(false);
  });

  it("a failed save alerts, keeps the edits and stays", async () => {
    native.failures.set("update_scan_settings", "Failed to write storage: read-only");
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    const { text, save } = await openSettings();
    fireEvent.change(text, { target: { value: "build" } });
    await act(async () => void fireEvent.click(save));
    expect(alert).toHaveBeenCalledWith("Failed to save scan settings: Failed to write storage: read-only");
    expect(frame().dataset.view).toBe("settings");
    expect(text.value).toBe("build");
    expect(save.disabled).toBe(false);
  });
});

describe("folder chooser", () => {
  it("in browser mode asks for the path in the page and scans it", async () => {
    native = createFakeNative("browser");
    setTransport(native.transport);
    await renderFrame();
    fireEvent.click(screen.getByTestId("scan-new-project"));
    const input = await screen.findByTestId("folder-path-input");
    fireEvent.change(input, { target: { value: "  /home/me/site  " } });
    await act(async () => void fireEvent.click(screen.getByTestId("folder-path-submit")));
    await waitFor(() => expect(native.callsOf("scan_directory")).toEqual([{ path: "/home/me/site" }]));
    expect(screen.queryByTestId("folder-path-dialog")).toBeNull();
    expect(native.shellOps).toEqual([]);
  });

  it("in the window asks the native chooser", async () => {
    native.transport.shell = async (message) => {
      native.shellOps.push(JSON.parse(message));
      return "null";
    };
    await renderFrame();
    await act(async () => void fireEvent.click(screen.getByTestId("scan-new-project")));
    expect(native.shellOps).toEqual([expect.objectContaining({ op: "dialog.open_folder" })]);
    expect(screen.queryByTestId("folder-path-dialog")).toBeNull();
    expect(native.callsOf("scan_directory")).toEqual([]);
  });
});
