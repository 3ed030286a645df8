// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "@/core/bridge";
import { buildLookups, resetLanguageCatalogForTests } from "@/core/languages";
import { MainContextProvider } from "@/core/state/main-context";
import { useNavigation } from "@/core/state/navigation";
import { QueryCache } from "@/core/query-cache";
import { createFakeNative, deferred, fileStats, type FakeNative } from "@/test/fake-native";
import { AUTO_SCAN_CONFIRMATION } from "./AutoScanButton";
import { UNREADABLE_DROP } from "./DropZone";
import { NO_PROJECT_SCANNED, pageHomeSources } from "./home-data";
import { buildHomeInsights, type HomeInsights } from "./home-insights";
import { HomeView, UNSCANNABLE_DROP } from "./HomeView";
import { homeHqCacheKey, selectProjects } from "./project-selection";

// Canvas charts need a real web view; here only their presence matters.
vi.mock("@/components/ui/chart", () => import("@/test/chart-stub"));

let native: FakeNative;
let stored: Map<string, unknown>;

/** The frame's choice of view, without the frame. */
function Views({ cache }: { cache: QueryCache }) {
  const { currentView } = useNavigation();
  return (
    <div data-testid="current-view" data-view={currentView}>
      {currentView === "dashboard" && <HomeView sources={{ ...pageHomeSources(), cache }} />}
    </div>
  );
}

async function renderHome() {
  const cache = new QueryCache();
  render(
    <MainContextProvider cache={cache}>
      <Views cache={cache} />
    </MainContextProvider>,
  );
  await waitFor(() => expect(native.callsOf("load_projects").length).toBeGreaterThan(0));
  await act(async () => {});
}

const text = (id: string) => screen.getByTestId(id).textContent;
const currentView = () => screen.getByTestId("current-view").dataset.view;
const shellDrop = (paths: string[]) =>
  act(() => {
    window.dispatchEvent(new CustomEvent("tallyra:drag-drop", { detail: { paths } }));
  });
const pageDrop = (types: Record<string, string>) =>
  fireEvent.drop(screen.getByTestId("drop-zone"), {
    dataTransfer: { files: [], getData: (t: string) => types[t] ?? "" },
  });

const project = (path: string, name: string) => ({ id: path, name, path });

beforeEach(() => {
  native = createFakeNative();
  stored = new Map();
  resetLanguageCatalogForTests();
  native.handlers.set("get_all_languages", () => [
    { name: "TypeScript", color: "#3178c6", category: "code" },
    { name: "Markdown", color: "#083fa1", category: "doc" },
  ]);
  native.handlers.set("get_commit_activity", ({ path }) =>
    path === "/code/app" ? [{ date: "2024-01-01" }, { date: "2024-01-02" }] : [],
  );
  native.handlers.set("load_home_hq_cache", ({ cacheKey }) => stored.get(String(cacheKey)) ?? null);
  native.handlers.set("save_home_hq_cache", ({ cacheKey, payload }) => {
    stored.set(String(cacheKey), payload);
    return null;
  });
  setTransport(native.transport);
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  setTransport(undefined);
  vi.restoreAllMocks();
});

describe("welcome panel", () => {
  it("shows the entry points when no project is saved", async () => {
    await renderHome();
    expect(screen.getByTestId("welcome-panel")).toBeTruthy();
    for (const words of [
      "Dream Bigger, Ship Cleaner",
      "Tallyra",
      "Scan New Project",
      "Choose a folder manually or drop it directly below.",
      "Drop a project folder here",
      "Tallyra will grab the directory path and launch the regular scan pipeline.",
    ]) {
      expect(screen.getByText(words)).toBeTruthy();
    }
    fireEvent.click(screen.getByText("Select Project"));
    await waitFor(() => expect(native.shellOps.map((op) => op.op)).toEqual(["dialog.open_folder"]));
  });

  it("runs an auto scan, showing its running state", async () => {
    const answer = deferred<unknown>();
    native.handlers.set("auto_scan_projects", () => answer.promise);
    await renderHome();
    fireEvent.click(screen.getByTestId("welcome-auto-scan"));
    await waitFor(() => expect(text("welcome-auto-scan")).toBe("Auto Scan in progress..."));
    expect((screen.getByTestId("welcome-auto-scan") as HTMLButtonElement).disabled).toBe(true);
    await act(async () => answer.resolve([]));
    expect(text("welcome-auto-scan")).toBe("Auto Scan Repositories");
  });

  it("scans, saves and opens a dropped folder once when the shell and the page both report the drop", async () => {
    native.scans.set("/home/u/my app", [fileStats("/home/u/my app/a.ts", "TypeScript", 3)]);
    await renderHome();
    shellDrop(["/home/u/my app", "/home/u/other"]);
    pageDrop({ "text/uri-list": "file:///home/u/my%20app" });
    await waitFor(() => expect(currentView()).toBe("analysis"));
    expect(native.callsOf("scan_directory")).toEqual([{ path: "/home/u/my app" }]);
    expect(native.callsOf("upsert_project")).toHaveLength(1);
    expect(native.projects).toEqual([project("/home/u/my app", "my app")]);
  });

  it("shows the amber message for a drop without a path, and the red one for a folder that cannot be scanned", async () => {
    native.failures.set("scan_directory", "not a folder");
    await renderHome();
    pageDrop({ "text/plain": "relative/path" });
    expect(text("drop-zone-message")).toBe(UNREADABLE_DROP);
    expect(screen.getByTestId("drop-zone-message").className).toContain("amber");

    pageDrop({ "text/plain": "/tmp/a-file.txt" });
    await waitFor(() => expect(text("home-drop-error")).toBe(UNSCANNABLE_DROP));
    expect(screen.queryByTestId("drop-zone-message")).toBeNull();
    expect(screen.getByTestId("home-drop-error").className).toContain("red");
    expect(currentView()).toBe("dashboard");
  });

  it.each([
    { order: "the shell first", reports: ["shell", "page"] },
    { order: "the page first", reports: ["page", "shell"] },
  ])(
    "shows no amber message when the page's report of a drop from outside has no path ($order)",
    async ({ reports }) => {
      const scan = deferred<void>();
      native.scans.set("/home/u/app", async () => (await scan.promise, []));
      await renderHome();
      for (const report of reports) {
        if (report === "shell") shellDrop(["/home/u/app"]);
        else pageDrop({});
      }
      await act(async () => {});
      expect(screen.queryByTestId("drop-zone-message")).toBeNull();
      expect(native.callsOf("scan_directory")).toEqual([{ path: "/home/u/app" }]);
      await act(async () => scan.resolve());
      await waitFor(() => expect(currentView()).toBe("analysis"));
    },
  );

  it("highlights the zone while the shell reports a drag over the window", async () => {
    await renderHome();
    const zone = screen.getByTestId("drop-zone");
    act(() => void window.dispatchEvent(new CustomEvent("tallyra:drag-hover", { detail: { paths: ["/x"] } })));
    expect(zone.dataset.active).toBe("true");
    act(() => void window.dispatchEvent(new CustomEvent("tallyra:drag-cancel", { detail: {} })));
    expect(zone.dataset.active).toBe("false");
    fireEvent.dragOver(zone, { dataTransfer: { dropEffect: "none" } });
    expect(zone.dataset.active).toBe("true");
    const leave = (relatedTarget: Element | null) => new MouseEvent("dragleave", { bubbles: true, relatedTarget });
    fireEvent(zone, leave(zone.querySelector("p")));
    expect(zone.dataset.active).toBe("true");
    fireEvent(zone, leave(document.body));
    expect(zone.dataset.active).toBe("false");
  });
});

describe("Home HQ", () => {
  const app = project("/code/app", "App");
  const lib = project("/code/app/lib", "Lib");
  const other = project("/code/other", "Other");

  beforeEach(() => {
    native.projects = [app, lib, other];
    native.scans.set("/code/app", [
      fileStats("/code/app/a.ts", "TypeScript", 1200),
      fileStats("/code/app/b.md", "Markdown", 34),
    ]);
    native.scans.set("/code/other", [fileStats("/code/other/c.ts", "TypeScript", 100)]);
  });

  const key = () => homeHqCacheKey(selectProjects([app, lib, other]));

  it("aggregates the projects that are not nested and stores the result", async () => {
    await renderHome();
    await waitFor(() => expect(screen.getByTestId("hq-dashboard")).toBeTruthy());
    expect(text("hq-projects-counted")).toBe("Projects counted: 2 • Nested ignored: 1");
    expect(text("hq-total-files-value")).toBe("3");
    expect(text("hq-total-lines-value")).toBe("1,334");
    expect(text("hq-total-lines-of-code-value")).toBe("1,300");
    expect(text("hq-main-language")).toBe("TypeScript");
    expect(text("hq-current-streak-value")).toBe("2 days");
    const cells = (row: HTMLElement) => [...row.querySelectorAll("td")].map((cell) => cell.textContent);
    expect(screen.getAllByTestId("hq-breakdown-row").map(cells)).toEqual([
      ["TypeScript", "2", "1,300", "1,300", "0", "0"],
      ["Markdown", "1", "34", "34", "0", "0"],
    ]);
    expect(
      native
        .callsOf("scan_directory")
        .map((a) => a.path)
        .sort(),
    ).toEqual(["/code/app", "/code/other"]);
    expect(native.callsOf("load_home_hq_cache")).toEqual([{ cacheKey: key() }]);
    await waitFor(() => expect((stored.get(key()) as HomeInsights | undefined)?.totalLines).toBe(1334));
  });

  it("asks once before an auto scan replaces the saved list, and runs only when confirmed", async () => {
    const answer = deferred<unknown>();
    native.handlers.set("auto_scan_projects", () => answer.promise);
    await renderHome();
    await waitFor(() => expect(screen.getByTestId("hq-dashboard")).toBeTruthy());
    fireEvent.click(screen.getByTestId("hq-auto-scan"));
    expect(text("hq-auto-scan-confirmation")).toBe(AUTO_SCAN_CONFIRMATION);
    expect(AUTO_SCAN_CONFIRMATION).toContain("projects not found will be removed from the list");
    fireEvent.click(screen.getByTestId("hq-auto-scan-cancel"));
    expect(screen.queryByTestId("hq-auto-scan-confirmation")).toBeNull();
    await act(async () => {});
    expect(native.callsOf("auto_scan_projects")).toEqual([]);

    fireEvent.click(screen.getByTestId("hq-auto-scan"));
    fireEvent.click(screen.getByTestId("hq-auto-scan-confirm"));
    await waitFor(() => expect(text("hq-auto-scan")).toBe("Auto Scan in progress..."));
    expect(native.callsOf("auto_scan_projects")).toHaveLength(1);
    await act(async () => answer.resolve([app, other]));
  });

  it("shows the spinner, then the stored aggregate, then the fresh one", async () => {
    const scan = deferred<void>();
    const storedAnswer = deferred<unknown>();
    native.scans.set("/code/app", async () => (await scan.promise, [fileStats("/code/app/a.ts", "TypeScript", 5)]));
    native.handlers.set("load_home_hq_cache", () => storedAnswer.promise);
    await renderHome();
    expect(screen.getByText("Preparing your Home HQ...")).toBeTruthy();
    expect(screen.getByText("Aggregating statistics from all your saved projects.")).toBeTruthy();

    const earlier = buildHomeInsights([], [lib], buildLookups([]));
    await act(async () => storedAnswer.resolve({ ...earlier, totalLines: 77 }));
    expect(text("hq-total-lines-value")).toBe("77");
    // The fresh computation starts once the stored figures are on screen.
    await waitFor(() => expect(screen.getByTestId("hq-refreshing")).toBeTruthy());
    expect(text("hq-total-lines-value")).toBe("77");

    await act(async () => scan.resolve());
    await waitFor(() => expect(text("hq-total-lines-value")).toBe("105"));
    expect(screen.queryByTestId("hq-refreshing")).toBeNull();
  });

  it("adds the projects done of all to the spinner while the aggregate is computed", async () => {
    const scan = deferred<void>();
    native.scans.set("/code/app", async () => (await scan.promise, [fileStats("/code/app/a.ts", "TypeScript", 5)]));
    native.handlers.set("load_home_hq_cache", async () => null);
    await renderHome();
    await waitFor(() => expect(text("hq-progress-label")).toMatch(/^[1-9]\d* \/ [1-9]\d* projects$/));
    expect(screen.getByText("Preparing your Home HQ...")).toBeTruthy();
    // One project's scan is held back: not all are done.
    const [done, total] = (text("hq-progress-label")?.match(/\d+/g) ?? []).map(Number);
    expect(done).toBeLessThan(total);
    await act(async () => scan.resolve());
    await waitFor(() => expect(screen.queryByTestId("hq-progress")).toBeNull());
  });

  it("warns when no project can be scanned and nothing is stored", async () => {
    native.failures.set("scan_directory", "gone");
    await renderHome();
    await waitFor(() => expect(screen.getByText("Home HQ could not be generated.")).toBeTruthy());
    expect(text("hq-error-message")).toBe(NO_PROJECT_SCANNED);
  });
});
