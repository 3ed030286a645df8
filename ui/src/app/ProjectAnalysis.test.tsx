// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useEffect, type ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "@/core/bridge";
import { resetLanguageCatalogForTests } from "@/core/languages";
import { useCurrentProject } from "@/core/state/current-project";
import { MainContextProvider } from "@/core/state/main-context";
import { useProjectOpening } from "@/core/state/project-opening";
import { QueryCache } from "@/core/query-cache";
import type { FileStats } from "@/core/types";
import { createFakeNative, deferred, type FakeNative } from "@/test/fake-native";
import { ProjectAnalysis } from "./App";

vi.mock("@/components/ui/chart", () => import("@/test/chart-stub"));

// The overview's sections above the files explorer, each counting its renders.
const sectionRenders: Record<string, number> = {};
function counted<P extends object>(name: string, Section: (props: P) => ReactNode) {
  return function CountedSection(props: P) {
    sectionRenders[name] = (sectionRenders[name] ?? 0) + 1;
    return <Section {...props} />;
  };
}
vi.mock("@/overview/MetricCards", async (real) => ({
  MetricCards: counted("MetricCards", (await real<typeof import("@/overview/MetricCards")>()).MetricCards),
}));
vi.mock("@/overview/OverviewCharts", async (real) => ({
  OverviewCharts: counted("OverviewCharts", (await real<typeof import("@/overview/OverviewCharts")>()).OverviewCharts),
}));
vi.mock("@/overview/GlobalStatistics", async (real) => ({
  GlobalStatistics: counted(
    "GlobalStatistics",
    (await real<typeof import("@/overview/GlobalStatistics")>()).GlobalStatistics,
  ),
}));
vi.mock("@/overview/LanguagesBreakdown", async (real) => ({
  LanguagesBreakdown: counted(
    "LanguagesBreakdown",
    (await real<typeof import("@/overview/LanguagesBreakdown")>()).LanguagesBreakdown,
  ),
}));

let native: FakeNative;
let open: (path: string) => Promise<unknown>;

const GO = { name: "Go", color: "#00ADD8", category: "code" };
const MARKDOWN = { name: "Markdown", color: "#083FA1", category: "doc" };

function Harness() {
  const { scanResult } = useCurrentProject();
  const { openRecentProject } = useProjectOpening();
  useEffect(() => {
    open = (path) => openRecentProject({ id: path, name: path.slice(1), path });
  });
  return scanResult ? <ProjectAnalysis /> : null;
}

const files = (folder: string): FileStats[] => [
  { path: `${folder}/main.go`, language: "Go", lines: 600, comments: 50, blank: 50 },
  { path: `${folder}/util/strings.go`, language: "Go", lines: 12, comments: 0, blank: 2 },
  { path: `${folder}/README.md`, language: "Markdown", lines: 40, comments: 0, blank: 8 },
];

async function openProject(path: string) {
  await act(async () => void (await open(path)));
  await waitFor(() => expect(screen.getByTestId("analysis-project-name").textContent).toBe(path.slice(1)));
}

const tab = (id: string) => screen.getByTestId(`tab-${id}`);
const activeTab = () => screen.getByTestId("analysis-view").dataset.activeTab;
const tabState = (id: string) => ({ disabled: tab(id).dataset.disabled === "true", title: tab(id).title });

beforeEach(() => {
  resetLanguageCatalogForTests();
  native = createFakeNative();
  native.handlers.set("get_all_languages", () => [GO, MARKDOWN]);
  for (const folder of ["/plain", "/solo", "/team", "/duo"]) native.scans.set(folder, files(folder));
  for (const folder of ["/solo", "/team", "/duo"]) native.locDiffs.set(folder, { "2024-01-01": [10, 2] });
  const counts: Record<string, number> = { "/solo": 1, "/team": 3, "/duo": 2 };
  native.handlers.set("get_contributor_count", ({ path }) => counts[String(path)] ?? 0);
  setTransport(native.transport);
  render(
    <MainContextProvider cache={new QueryCache()}>
      <Harness />
    </MainContextProvider>,
  );
});

afterEach(() => {
  cleanup();
  setTransport(undefined);
  vi.restoreAllMocks();
});

describe("tab availability", () => {
  it.each([
    {
      name: "a folder without git",
      folder: "/plain",
      evolution: { disabled: true, title: "Git repository required" },
      contributors: { disabled: true, title: "Git repository required" },
    },
    {
      name: "a repository with one author",
      folder: "/solo",
      evolution: { disabled: false, title: "Growth over time, commits, trends" },
      contributors: { disabled: true, title: "At least 2 contributors required" },
    },
    {
      name: "a repository with three authors",
      folder: "/team",
      evolution: { disabled: false, title: "Growth over time, commits, trends" },
      contributors: { disabled: false, title: "Main contributor, ownership and productivity" },
    },
  ])("$name", async ({ folder, evolution, contributors }) => {
    await openProject(folder);
    await waitFor(() => expect([tabState("evolution"), tabState("contributors")]).toEqual([evolution, contributors]));
    expect(tabState("overview")).toEqual({ disabled: false, title: "Global state, lines, languages, structure" });
    expect(native.callsOf("get_contributor_count")).toEqual(folder === "/plain" ? [] : [{ path: folder }]);
    // A disabled tab ignores clicks.
    for (const id of ["evolution", "contributors"]) {
      fireEvent.click(tab(id));
      expect(activeTab()).toBe(tabState(id).disabled ? "overview" : id);
      fireEvent.click(tab("overview"));
    }
  });

  it("a failing count keeps the contributors tab disabled", async () => {
    native.failures.set("get_contributor_count", "boom");
    await openProject("/team");
    await waitFor(() => expect(tabState("evolution").disabled).toBe(false));
    await act(async () => {});
    expect(tabState("contributors")).toEqual({ disabled: true, title: "At least 2 contributors required" });
  });

  it("drops a count that answers after another project was opened; the active tab falls back to the overview", async () => {
    await openProject("/team");
    await waitFor(() => expect(tabState("contributors").disabled).toBe(false));
    fireEvent.click(tab("contributors"));
    expect(activeTab()).toBe("contributors");
    expect(screen.getByTestId("contributors-tab")).toBeTruthy();

    // The count of /duo is held back until /solo is open.
    const late = deferred<number>();
    native.handlers.set("get_contributor_count", ({ path }) => (path === "/duo" ? late.promise : 1));
    await openProject("/duo");
    await openProject("/solo");
    await waitFor(() =>
      expect(native.callsOf("get_contributor_count").map((a) => a.path)).toEqual(["/team", "/duo", "/solo"]),
    );
    await act(async () => late.resolve(2));
    expect(tabState("contributors")).toEqual({ disabled: true, title: "At least 2 contributors required" });
    expect(activeTab()).toBe("overview");
    expect(screen.queryByTestId("contributors-tab")).toBeNull();
    // Switching back does not come back by itself.
    native.handlers.set("get_contributor_count", () => 4);
    await openProject("/team");
    await waitFor(() => expect(tabState("contributors").disabled).toBe(false));
    expect(activeTab()).toBe("overview");
  });

  it("shows the active tab's description under the tab bar", async () => {
    await openProject("/team");
    expect(screen.getByTestId("tab-description").textContent).toBe("Global state, lines, languages, structure");
    await waitFor(() => expect(tabState("evolution").disabled).toBe(false));
    fireEvent.click(tab("evolution"));
    expect(screen.getByTestId("tab-description").textContent).toBe("Growth over time, commits, trends");
    expect(screen.getByTestId("evolution-tab")).toBeTruthy();
    expect(tab("evolution").getAttribute("aria-selected")).toBe("true");
  });
});

describe("overview tab", () => {
  it("counts every file as documentation until the catalog arrives", async () => {
    const catalog = deferred<unknown>();
    resetLanguageCatalogForTests();
    native.handlers.set("get_all_languages", () => catalog.promise);
    await openProject("/plain");
    const metric = (id: string) => within(screen.getByTestId(`metric-${id}`)).getByTestId("metric-value").textContent;
    expect([metric("total-files"), metric("total-lines"), metric("lines-of-code"), metric("main-language")]).toEqual([
      "3",
      "652",
      "0",
      "Go",
    ]);
    expect(screen.getByTestId("no-code-languages").textContent).toBe("No code languages detected");
    await act(async () => catalog.resolve([GO, MARKDOWN]));
    expect(metric("lines-of-code")).toBe("612");
    expect(screen.queryByTestId("no-code-languages")).toBeNull();
    expect(screen.getByTestId("code-languages-chart").dataset.series).toBe('["pie"]');
    expect(native.callsOf("get_all_languages")).toHaveLength(1);
  });

  it("a fresh scan redraws the charts only when their figures changed", async () => {
    await openProject("/plain");
    await waitFor(() => expect(screen.getByTestId("code-languages-chart")).toBeTruthy());
    const options = () =>
      ["code-languages-chart", "code-distribution-chart"].map((id) => screen.getByTestId(id).dataset.option);
    const before = options();
    const totalLines = () => within(screen.getByTestId("metric-total-lines")).getByTestId("metric-value").textContent;

    // Opening it again shows the cached scan and scans afresh: same figures, same charts.
    await act(async () => void (await open("/plain")));
    await waitFor(() => expect(native.callsOf("scan_directory")).toHaveLength(2));
    await act(async () => {});
    expect(options()).toEqual(before);

    native.scans.set("/plain", [
      ...files("/plain"),
      { path: "/plain/more.go", language: "Go", lines: 30, comments: 1, blank: 1 },
    ]);
    await act(async () => void (await open("/plain")));
    await waitFor(() => expect(totalLines()).toBe("682"));
    const after = options();
    expect(after[0]).not.toBe(before[0]);
    expect(after[1]).not.toBe(before[1]);
  });

  it("typing in the explorer's search renders its rows, no section above it and no chart", async () => {
    await openProject("/plain");
    await waitFor(() => expect(screen.getByTestId("overview-tab").dataset.catalog).toBe("loaded"));
    await act(async () => {});
    const options = () =>
      ["code-languages-chart", "code-distribution-chart"].map((id) => screen.getByTestId(id).dataset.option);
    const chartsBefore = options();
    const rendersBefore = { ...sectionRenders };
    expect(Object.keys(rendersBefore).sort()).toEqual([
      "GlobalStatistics",
      "LanguagesBreakdown",
      "MetricCards",
      "OverviewCharts",
    ]);
    const rowPaths = () => screen.getAllByTestId("explorer-path").map((cell) => cell.textContent);
    for (const [search, paths] of [
      ["m", ["main.go", "README.md"]],
      ["ma", ["main.go"]],
      ["mai", ["main.go"]],
      ["", ["main.go", "README.md", "util/strings.go"]],
    ] as const) {
      fireEvent.change(screen.getByTestId("explorer-search"), { target: { value: search } });
      await waitFor(() => expect(rowPaths()).toEqual(paths));
    }
    expect(sectionRenders).toEqual(rendersBefore);
    expect(options()).toEqual(chartsBefore);
  });

  it("the explorer's filter and search are forgotten when the tab is left", async () => {
    await openProject("/team");
    await waitFor(() => expect(tabState("evolution").disabled).toBe(false));
    const rowPaths = () => screen.getAllByTestId("explorer-path").map((cell) => cell.textContent);
    expect(rowPaths()).toEqual(["main.go", "README.md", "util/strings.go"]);
    expect(screen.getByTestId("project-root").textContent).toBe("Project root: /team");
    fireEvent.change(screen.getByTestId("explorer-language"), { target: { value: "Go" } });
    fireEvent.change(screen.getByTestId("explorer-search"), { target: { value: "UTIL" } });
    await waitFor(() => expect(rowPaths()).toEqual(["util/strings.go"]));
    const alert = screen.getByTestId("size-alert");
    expect([alert.dataset.level, alert.title]).toEqual(["low", "Code file < 20 lines"]);

    fireEvent.click(tab("evolution"));
    fireEvent.click(tab("overview"));
    expect((screen.getByTestId("explorer-language") as HTMLSelectElement).value).toBe("");
    expect((screen.getByTestId("explorer-search") as HTMLInputElement).value).toBe("");
    expect(rowPaths()).toEqual(["main.go", "README.md", "util/strings.go"]);
    const choices = within(screen.getByTestId("explorer-language"))
      .getAllByRole("option")
      .map((o) => o.textContent);
    expect(choices).toEqual(["All languages", "Go", "Markdown"]);
  });
});
