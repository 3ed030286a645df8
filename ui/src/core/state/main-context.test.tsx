// @vitest-environment jsdom
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeNative, deferred, fileStats, type FakeNative } from "@/test/fake-native";
import { setTransport } from "@/core/bridge";
import { QueryCache } from "@/core/query-cache";
import { useCurrentProject } from "./current-project";
import { MainContextProvider } from "./main-context";
import { useNavigation } from "./navigation";
import { useProjectList } from "./project-list";
import { useProjectOpening } from "./project-opening";

/** Everything the page's state offers, read through its four hooks. */
function useMainContext() {
  return { ...useNavigation(), ...useCurrentProject(), ...useProjectList(), ...useProjectOpening() };
}

let native: FakeNative;
let errors: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  native = createFakeNative();
  setTransport(native.transport);
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  setTransport(undefined);
  errors.mockRestore();
});

async function renderContext() {
  const cache = new QueryCache();
  const wrapper = ({ children }: { children: ReactNode }) => (
    <MainContextProvider cache={cache}>{children}</MainContextProvider>
  );
  const hook = renderHook(() => useMainContext(), { wrapper });
  await waitFor(() => expect(native.callsOf("load_projects").length).toBeGreaterThan(0));
  await act(async () => {});
  return hook;
}

const loggedWith = (prefix: string) => errors.mock.calls.some((call: unknown[]) => call[0] === prefix);

describe("the state hooks", () => {
  it.each([
    ["useNavigation", useNavigation, "NavigationProvider"],
    ["useCurrentProject", useCurrentProject, "CurrentProjectProvider"],
    ["useProjectList", useProjectList, "ProjectListProvider"],
  ])("%s fails outside its provider", (hook, use, provider) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => use())).toThrow(`${hook} must be used within ${provider}`);
  });
});

describe("loading the saved list", () => {
  it("lists valid rows in stored order, names nameless ones Project", async () => {
    native.projects = [
      { id: "/a", name: "A", path: "/a" },
      { id: "/b", path: "/b" },
      { name: "x", path: "/c" },
    ];
    const { result } = await renderContext();
    expect(result.current.recentProjects).toEqual([
      { id: "/a", name: "A", path: "/a" },
      { id: "/b", name: "Project", path: "/b" },
    ]);
    expect(result.current.currentView).toBe("dashboard");
  });

  it("a failure empties the list and logs", async () => {
    native.failures.set("load_projects", "broken store");
    const { result } = await renderContext();
    expect(result.current.recentProjects).toEqual([]);
    expect(result.current.projectsLoaded).toBe(true);
    expect(loggedWith("Failed to load recent projects:")).toBe(true);
  });

  it("tells a list not read yet from an empty one", async () => {
    const answer = deferred<unknown>();
    native.handlers.set("load_projects", () => answer.promise);
    const cache = new QueryCache();
    const wrapper = ({ children }: { children: ReactNode }) => (
      <MainContextProvider cache={cache}>{children}</MainContextProvider>
    );
    const { result } = renderHook(() => useMainContext(), { wrapper });
    await waitFor(() => expect(native.callsOf("load_projects")).toHaveLength(1));
    expect(result.current.projectsLoaded).toBe(false);
    await act(async () => answer.resolve([]));
    expect(result.current.projectsLoaded).toBe(true);
    expect(result.current.recentProjects).toEqual([]);
  });
});

describe("scanPath", () => {
  it("scans, switches to analysis, saves the project and probes git", async () => {
    // Keyed on the path as scanned: trimmed, trailing slash kept.
    native.scans.set("/work/app/", [
      fileStats("/work/app/a.ts", "TypeScript", 10),
      { ...fileStats("/work/app/b.ts", "TypeScript", 6), comments: 2, blank: 1 },
    ]);
    native.locDiffs.set("/work/app/", { "2024-01-01": [3, 1] });
    const { result } = await renderContext();
    let ok = false;
    await act(async () => {
      ok = (await result.current.scanProjectPath("  /work/app/  ")).ok;
    });
    expect(ok).toBe(true);
    expect(result.current.currentView).toBe("analysis");
    expect(result.current.projectPath).toBe("/work/app/");
    expect(result.current.projectName).toBe("app");
    expect(native.callsOf("upsert_project")).toEqual([
      { project: { id: "/work/app/", name: "app", path: "/work/app/" } },
    ]);
    expect(result.current.recentProjects.map((p) => p.id)).toEqual(["/work/app/"]);
    expect(native.callsOf("scan_directory")).toEqual([{ path: "/work/app/" }]);
    expect(result.current.scanResult).toMatchObject({
      total_files: 2,
      total_lines: 16,
      total_comments: 2,
      total_code: 13,
    });
    await waitFor(() => expect(native.callsOf("get_loc_diff")).toEqual([{ path: "/work/app/" }]));
    await waitFor(() => expect(result.current.hasGit).toBe(true));
  });

  it("an empty loc diff means no git history; a non-empty one means git", async () => {
    native.scans.set("/a", [fileStats("/a/x", "C", 1)]);
    native.locDiffs.set("/b", { "2024-01-01": [1, 0] });
    const { result } = await renderContext();
    await act(async () => void (await result.current.scanProjectPath("/a")));
    await act(async () => {});
    expect(result.current.hasGit).toBe(false);
    await act(async () => void (await result.current.scanProjectPath("/b")));
    await waitFor(() => expect(result.current.hasGit).toBe(true));
  });

  it("a blank path fails without calling anything", async () => {
    const { result } = await renderContext();
    let ok = true;
    await act(async () => {
      ok = (await result.current.scanProjectPath("   ")).ok;
    });
    expect(ok).toBe(false);
    expect(native.callsOf("scan_directory")).toEqual([]);
  });

  it("a failing scan logs, reports failure and keeps the current project", async () => {
    native.scans.set("/a", [fileStats("/a/x", "C", 5)]);
    const { result } = await renderContext();
    await act(async () => void (await result.current.scanProjectPath("/a")));
    native.handlers.set("scan_directory", () => Promise.reject(new Error("unreadable")));
    let ok = true;
    await act(async () => {
      ok = (await result.current.scanProjectPath("/broken")).ok;
    });
    expect(ok).toBe(false);
    expect(loggedWith("Failed to scan project path:")).toBe(true);
    expect(result.current.projectPath).toBe("/a");
    expect(result.current.scanResult?.total_lines).toBe(5);
  });

  it("a failing save is logged and does not fail the scan", async () => {
    native.failures.set("upsert_project", "Failed to write storage: read-only");
    const { result } = await renderContext();
    let ok = false;
    await act(async () => {
      ok = (await result.current.scanProjectPath("/a")).ok;
    });
    expect(ok).toBe(true);
    expect(loggedWith("Failed to save recent project:")).toBe(true);
  });

  it("opening a cached project shows it at once and replaces it with the re-scan", async () => {
    native.scans.set("/a", [fileStats("/a/x", "C", 5)]);
    const { result } = await renderContext();
    await act(async () => void (await result.current.scanProjectPath("/a")));
    const rescan = deferred<ReturnType<typeof fileStats>[]>();
    native.scans.set("/a", () => rescan.promise);
    await act(async () => void (await result.current.openRecentProject({ id: "/a", name: "Named", path: "/a" })));
    expect(result.current.projectName).toBe("Named");
    expect(result.current.scanResult?.total_lines).toBe(5);
    await act(async () => rescan.resolve([fileStats("/a/x", "C", 9)]));
    await waitFor(() => expect(result.current.scanResult?.total_lines).toBe(9));
    // Opening a recent project never saves it.
    expect(native.callsOf("upsert_project")).toHaveLength(1);
  });

  it("a late re-scan of a project the user left is not shown", async () => {
    native.scans.set("/a", [fileStats("/a/x", "C", 5)]);
    native.scans.set("/b", [fileStats("/b/x", "C", 7)]);
    const { result } = await renderContext();
    await act(async () => void (await result.current.scanProjectPath("/a")));
    const rescan = deferred<ReturnType<typeof fileStats>[]>();
    native.scans.set("/a", () => rescan.promise);
    await act(async () => void (await result.current.openRecentProject({ id: "/a", name: "A", path: "/a" })));
    await act(async () => void (await result.current.scanProjectPath("/b")));
    expect(result.current.scanResult?.total_lines).toBe(7);
    await act(async () => rescan.resolve([fileStats("/a/x", "C", 99)]));
    await act(async () => {});
    expect(result.current.projectPath).toBe("/b");
    expect(result.current.scanResult?.total_lines).toBe(7);
  });

  it("a slow first scan finishing after a later one does not take over", async () => {
    const slow = deferred<ReturnType<typeof fileStats>[]>();
    native.scans.set("/slow", () => slow.promise);
    native.scans.set("/fast", [fileStats("/fast/x", "C", 2)]);
    const { result } = await renderContext();
    let slowScan: Promise<unknown> = Promise.resolve();
    act(() => {
      slowScan = result.current.scanProjectPath("/slow");
    });
    await act(async () => void (await result.current.scanProjectPath("/fast")));
    await act(async () => {
      slow.resolve([fileStats("/slow/x", "C", 50)]);
      await slowScan;
    });
    expect(result.current.projectPath).toBe("/fast");
    expect(result.current.scanResult?.total_lines).toBe(2);
  });

  it("shares one scan when the same folder is requested twice with different spellings", async () => {
    const pending = deferred<ReturnType<typeof fileStats>[]>();
    native.scans.set("/w/app", () => pending.promise);
    const { result } = await renderContext();
    let a: Promise<unknown> = Promise.resolve();
    let b: Promise<unknown> = Promise.resolve();
    act(() => {
      a = result.current.scanProjectPath("/w/app");
      b = result.current.scanProjectPath("/w/app/");
    });
    await act(async () => {
      pending.resolve([fileStats("/w/app/x", "C", 1)]);
      await Promise.all([a, b]);
    });
    expect(native.callsOf("scan_directory")).toHaveLength(1);
  });
});

describe("list operations", () => {
  const three = () => [
    { id: "1", name: "One", path: "/1" },
    { id: "2", name: "Two", path: "/2" },
    { id: "3", name: "Three", path: "/3" },
  ];

  it("reorder shows the new order and persists the whole list", async () => {
    native.projects = three();
    const { result } = await renderContext();
    act(() => void result.current.reorderRecentProjects("1", "3"));
    expect(result.current.recentProjects.map((p) => p.id)).toEqual(["2", "3", "1"]);
    await waitFor(() => expect(native.callsOf("set_projects_order")).toHaveLength(1));
    expect(native.callsOf("set_projects_order")[0]).toEqual({
      projects: [
        { id: "2", name: "Two", path: "/2" },
        { id: "3", name: "Three", path: "/3" },
        { id: "1", name: "One", path: "/1" },
      ],
    });
  });

  it("a failed reorder logs and reloads the stored order", async () => {
    native.projects = three();
    native.failures.set("set_projects_order", "Failed to write storage: full");
    const { result } = await renderContext();
    act(() => void result.current.reorderRecentProjects("3", "1"));
    expect(result.current.recentProjects.map((p) => p.id)).toEqual(["3", "1", "2"]);
    await waitFor(() => expect(result.current.recentProjects.map((p) => p.id)).toEqual(["1", "2", "3"]));
    expect(loggedWith("Failed to persist projects order:")).toBe(true);
  });

  it("rename trims, updates the open project's name and saves; blanks change nothing", async () => {
    native.projects = three();
    native.scans.set("/2", []);
    const { result } = await renderContext();
    await act(async () => void (await result.current.openRecentProject(result.current.recentProjects[1])));
    act(() => void result.current.renameRecentProject("2", "   "));
    expect(result.current.recentProjects[1].name).toBe("Two");
    act(() => void result.current.renameRecentProject("2", "  Second "));
    expect(result.current.recentProjects[1].name).toBe("Second");
    expect(result.current.projectName).toBe("Second");
    await waitFor(() =>
      expect(native.callsOf("upsert_project")).toEqual([{ project: { id: "2", name: "Second", path: "/2" } }]),
    );
  });

  it("a failed rename logs and reloads the list", async () => {
    native.projects = three();
    native.failures.set("upsert_project", "Failed to write storage: full");
    const { result } = await renderContext();
    act(() => void result.current.renameRecentProject("1", "Renamed"));
    await waitFor(() => expect(result.current.recentProjects[0].name).toBe("One"));
    expect(loggedWith("Failed to rename project:")).toBe(true);
  });

  it("deleting the open project clears it and returns home", async () => {
    native.projects = three();
    native.scans.set("/1", [fileStats("/1/x", "C", 3)]);
    const { result } = await renderContext();
    await act(async () => void (await result.current.openRecentProject(result.current.recentProjects[0])));
    expect(result.current.currentView).toBe("analysis");
    act(() => void result.current.deleteRecentProject("1"));
    expect(result.current).toMatchObject({
      currentView: "dashboard",
      projectPath: "",
      projectName: "Project",
      scanResult: undefined,
      hasGit: false,
    });
    expect(result.current.recentProjects.map((p) => p.id)).toEqual(["2", "3"]);
    await waitFor(() => expect(native.callsOf("delete_project")).toEqual([{ id: "1" }]));
  });

  it("deleting another project keeps the open one", async () => {
    native.projects = three();
    const { result } = await renderContext();
    await act(async () => void (await result.current.openRecentProject(result.current.recentProjects[0])));
    act(() => void result.current.deleteRecentProject("2"));
    expect(result.current.currentView).toBe("analysis");
    expect(result.current.projectPath).toBe("/1");
  });

  it("a failed delete logs and reloads the list", async () => {
    native.projects = three();
    native.failures.set("delete_project", "Failed to write storage: full");
    const { result } = await renderContext();
    act(() => void result.current.deleteRecentProject("2"));
    await waitFor(() => expect(result.current.recentProjects).toHaveLength(3));
    expect(loggedWith("Failed to delete project:")).toBe(true);
  });
});

describe("auto scan", () => {
  it("replaces the list, runs once at a time and clears the flag", async () => {
    const pending = deferred<unknown>();
    native.handlers.set("auto_scan_projects", () => pending.promise);
    const { result } = await renderContext();
    let first: Promise<unknown> = Promise.resolve();
    act(() => {
      first = result.current.autoScanProjects();
    });
    expect(result.current.isAutoScanning).toBe(true);
    await act(async () => result.current.autoScanProjects());
    await act(async () => {
      pending.resolve([{ id: "/r", name: "r", path: "/r" }, { id: "/bad" }]);
      await first;
    });
    expect(native.callsOf("auto_scan_projects")).toHaveLength(1);
    expect(result.current.isAutoScanning).toBe(false);
    expect(result.current.recentProjects).toEqual([{ id: "/r", name: "r", path: "/r" }]);
  });

  it("a failure leaves the list and clears the flag", async () => {
    native.projects = [{ id: "/a", name: "A", path: "/a" }];
    native.failures.set("auto_scan_projects", "No git user.email configured");
    const { result } = await renderContext();
    await act(async () => result.current.autoScanProjects());
    expect(result.current.recentProjects.map((p) => p.id)).toEqual(["/a"]);
    expect(result.current.isAutoScanning).toBe(false);
    expect(loggedWith("Failed to auto scan projects:")).toBe(true);
  });
});

describe("selectAndScan", () => {
  it("scans the chosen folder; a cancelled chooser does nothing", async () => {
    const { result } = await renderContext();
    const answers = ['"/picked"', "null"];
    native.transport.shell = async (message) => {
      native.shellOps.push(JSON.parse(message));
      return answers.shift()!;
    };
    await act(async () => result.current.selectAndScan());
    expect(native.shellOps[0]).toMatchObject({ op: "dialog.open_folder" });
    expect(result.current.projectPath).toBe("/picked");
    await act(async () => result.current.selectAndScan());
    expect(native.callsOf("scan_directory")).toHaveLength(1);
  });
});
