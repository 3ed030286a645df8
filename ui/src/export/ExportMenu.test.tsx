// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "@/core/bridge";
import { resetLanguageCatalogForTests } from "@/core/languages";
import { useCurrentProject } from "@/core/state/current-project";
import { MainContextProvider } from "@/core/state/main-context";
import { useProjectOpening } from "@/core/state/project-opening";
import { QueryCache } from "@/core/query-cache";
import { createFakeNative, deferred, fileStats, type FakeNative } from "@/test/fake-native";
import { ExportMenu } from "./ExportMenu";

let native: FakeNative;
let log: { mock: { calls: unknown[][] } };
let error: { mock: { calls: unknown[][] } };

function Harness() {
  const { scanResult } = useCurrentProject();
  const { openRecentProject } = useProjectOpening();
  return (
    <>
      <button
        type="button"
        data-testid="open"
        onClick={() => openRecentProject({ id: "/app", name: "App", path: "/app" })}
      />
      <p data-testid="outside">elsewhere</p>
      {scanResult && <ExportMenu />}
    </>
  );
}

const button = () => screen.getByTestId("export-button") as HTMLButtonElement;
const menu = () => screen.queryByTestId("export-menu");
const choose = (id: string) => fireEvent.click(screen.getByTestId(`export-option-${id}`));
const exportLines = () => [
  ...log.mock.calls.filter(([first]: unknown[]) => String(first).startsWith("Export")),
  ...error.mock.calls.filter(([first]: unknown[]) => String(first).startsWith("Export")),
];

beforeEach(async () => {
  resetLanguageCatalogForTests();
  native = createFakeNative();
  native.scans.set("/app", [fileStats("/app/main.go", "Go", 10)]);
  native.shellAnswers.set("dialog.save", "/out/app.json");
  setTransport(native.transport);
  log = vi.spyOn(console, "log").mockImplementation(() => {});
  error = vi.spyOn(console, "error").mockImplementation(() => {});
  render(
    <MainContextProvider cache={new QueryCache()}>
      <Harness />
    </MainContextProvider>,
  );
  fireEvent.click(screen.getByTestId("open"));
  await waitFor(() => expect(screen.getByTestId("export-button")).toBeTruthy());
});

afterEach(() => {
  cleanup();
  setTransport(undefined);
  vi.restoreAllMocks();
});

describe("the menu", () => {
  it("lists the raw data, a divider and the aggregated reports", () => {
    expect(button().textContent).toBe("Export");
    expect(menu()).toBeNull();
    fireEvent.click(button());
    const items = [
      ...menu()!.querySelectorAll('[data-testid="export-section"], [role="separator"], [role="menuitem"]'),
    ];
    expect(items.map((item) => (item.getAttribute("role") === "separator" ? "---" : item.textContent))).toEqual([
      "Raw data",
      "JSON",
      "CSV",
      "SQL",
      "XML",
      "---",
      "aggregated reports",
      "HTML",
      "PDF",
      "Markdown",
      "LaTeX",
    ]);
    expect(menu()!.querySelectorAll('[role="menuitem"] svg')).toHaveLength(8);
  });

  it.each([
    ["the button again", () => fireEvent.click(button())],
    ["a press outside", () => fireEvent.mouseDown(screen.getByTestId("outside"))],
    ["Escape", () => fireEvent.keyDown(document, { key: "Escape" })],
  ])("closes on %s, not on a press inside", (_, close) => {
    fireEvent.click(button());
    fireEvent.mouseDown(menu()!);
    expect(menu()).not.toBeNull();
    close();
    expect(menu()).toBeNull();
  });
});

describe("choosing a format", () => {
  it("closes the menu, disables the button while the export runs and logs the success", async () => {
    const answer = deferred<string>();
    native.shellAnswers.set("dialog.save", () => answer.promise);
    fireEvent.click(button());
    choose("raw-json");
    expect(menu()).toBeNull();
    expect(button().disabled).toBe(true);
    await waitFor(() => expect(native.shellOps.map((op) => op.op)).toEqual(["dialog.save"]));
    await act(async () => answer.resolve("/out/app.json"));
    await waitFor(() => expect(button().disabled).toBe(false));
    expect(native.shellOps.map((op) => [op.op, op.path])).toEqual([
      ["dialog.save", undefined],
      ["fs.write_text", "/out/app.json"],
    ]);
    expect(exportLines()).toEqual([["Export successful"]]);
  });

  it("logs nothing when the dialog is cancelled", async () => {
    native.shellAnswers.set("dialog.save", null);
    fireEvent.click(button());
    choose("raw-csv");
    await waitFor(() => expect(button().disabled).toBe(false));
    expect(native.shellOps.map((op) => op.op)).toEqual(["dialog.save"]);
    expect(exportLines()).toEqual([]);
  });

  it("logs a failed write with its error", async () => {
    native.failures.set("fs.write_text", "fs.write_text failed: No space left on device");
    fireEvent.click(button());
    choose("raw-sql");
    await waitFor(() => expect(exportLines()).toHaveLength(1));
    const [[prefix, reason]] = exportLines();
    expect(prefix).toBe("Export failed:");
    expect(String(reason)).toContain("No space left on device");
    expect(button().disabled).toBe(false);
  });

  it("runs one export at a time", async () => {
    const answer = deferred<string>();
    native.shellAnswers.set("dialog.save", () => answer.promise);
    fireEvent.click(button());
    choose("raw-xml");
    // The disabled button cannot reopen the menu while the first export runs.
    fireEvent.click(button());
    expect(menu()).toBeNull();
    await act(async () => answer.resolve("/out/app.xml"));
    await waitFor(() => expect(button().disabled).toBe(false));
    expect(native.shellOps.filter((op) => op.op === "dialog.save")).toHaveLength(1);
  });
});
