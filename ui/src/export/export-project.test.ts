// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "@/core/bridge";
import { resetLanguageCatalogForTests } from "@/core/languages";
import { createFakeNative, deferred, type FakeNative } from "@/test/fake-native";
import { scanOf } from "@/test/scan-fixtures";
import { progressStore, type ProgressEvent } from "@/core/progress";
import { defaultExportDeps, exportProject, TEXT_EXPORT_PROGRESS, type ExportDeps } from "./export-project";
import type { ExportSubject } from "./load-model";
import type { ExportModel } from "./model";
import { rawCsv } from "./raw-csv";
import { rawJson } from "./raw-json";
import { rawSql } from "./raw-sql";
import { rawXml } from "./raw-xml";
import { htmlReport } from "./html-report";
import { latexReport } from "./latex-report";
import { markdownReport } from "./markdown-report";
import { AWKWARD_COMMITS, AWKWARD_CONTRIBUTORS } from "./test-model";
import { flowWriter } from "./writers";

let native: FakeNative;

const subject = (overrides: Partial<ExportSubject> = {}): ExportSubject => ({
  scanResult: scanOf([["/w/app/main.go", "Go", 12, 2, 1]]),
  projectName: "My App",
  projectPath: "/w/app",
  hasGit: true,
  ...overrides,
});

const written = () => native.shellOps.filter((op) => op.op === "fs.write_text");
const dialogs = () => native.shellOps.filter((op) => op.op === "dialog.save");

beforeEach(() => {
  resetLanguageCatalogForTests();
  native = createFakeNative();
  native.handlers.set("get_all_languages", () => [{ name: "Go", color: "#00ADD8", category: "code" }]);
  native.handlers.set("get_commit_activity", () => AWKWARD_COMMITS);
  native.handlers.set("get_contributors_dashboard_data", () => ({
    total_commits: 3,
    total_lines: 95,
    contributors: AWKWARD_CONTRIBUTORS,
  }));
  native.shellAnswers.set("dialog.save", "/out/chosen.file");
  setTransport(native.transport);
  vi.useFakeTimers({ toFake: ["Date"], now: Date.UTC(2024, 4, 6, 12, 34, 56, 789) });
});

afterEach(() => {
  setTransport(undefined);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** What the model of the subject gives for a writer, built the same way the operation builds it. */
async function expectedText(write: (model: ExportModel) => Iterable<string>, projectName = "My App"): Promise<string> {
  let model: ExportModel | undefined;
  const capture = flowWriter(async (m) => ((model = m), false));
  await exportProject("raw-json", subject({ projectName }), { ...defaultExportDeps, writers: { "raw-json": capture } });
  return [...write(model!)].join("");
}

describe("the text formats", () => {
  it.each([
    ["raw-json", "My App", "My App.json", "JSON", "json", rawJson],
    ["raw-csv", "My App", "My App.csv", "CSV", "csv", rawCsv],
    ["raw-sql", "  Trimmed  ", "Trimmed.sql", "SQL", "sql", rawSql],
    ["raw-xml", "   ", "code-analysis.xml", "XML", "xml", rawXml],
    ["raw-json", "", "code-analysis.json", "JSON", "json", rawJson],
    ["visual-html", "My App", "My App.html", "HTML", "html", htmlReport],
    ["visual-markdown", "My App", "My App.md", "Markdown", "md", markdownReport],
    ["visual-latex", "My App", "My App.tex", "LaTeX", "tex", latexReport],
  ] as const)(
    "%s of %j: offers %s with one filter and writes the text there",
    async (id, name, file, filter, extension, write) => {
      await expect(exportProject(id, subject({ projectName: name }))).resolves.toBe(true);
      expect(dialogs()).toEqual([
        { op: "dialog.save", defaultPath: file, filters: [{ name: filter, extensions: [extension] }] },
      ]);
      const expected = await expectedText(write, name);
      expect(written()).toEqual([{ op: "fs.write_text", path: "/out/chosen.file", contents: expected }]);
    },
  );

  it("writes nothing when the dialog is cancelled", async () => {
    native.shellAnswers.set("dialog.save", null);
    await expect(exportProject("raw-csv", subject())).resolves.toBe(false);
    expect(dialogs()).toHaveLength(1);
    expect(written()).toEqual([]);
  });

  it("fails when the file cannot be written", async () => {
    native.failures.set("fs.write_text", "fs.write_text failed: Permission denied");
    await expect(exportProject("raw-sql", subject())).rejects.toThrow("fs.write_text failed: Permission denied");
  });

  it("a text of several megabytes goes out in slices that replace the file, then append, and put together give the text", async () => {
    const files = Array.from({ length: 20_000 }, (_, i) => [`/w/app/src/módulo-${i}/main.go`, "Go", i, 2, 1] as const);
    const big = subject({ scanResult: scanOf(files.map((row) => [...row])) });
    await expect(exportProject("raw-json", big)).resolves.toBe(true);
    let model: ExportModel | undefined;
    await exportProject("raw-json", big, {
      ...defaultExportDeps,
      writers: { "raw-json": flowWriter(async (m) => ((model = m), false)) },
    });
    const expected = [...rawJson(model!)].join("");
    expect(expected.length).toBeGreaterThan(3 * (1 << 20));
    const writes = written();
    expect(writes.length).toBeGreaterThan(3);
    expect(writes.map((op) => op.append)).toEqual([undefined, ...writes.slice(1).map(() => true)]);
    expect(writes.map((op) => op.contents).join("")).toBe(expected);
  });

  it("shows the characters written on the progress bar while the text is made, and nothing once it is", async () => {
    const files = Array.from({ length: 20_000 }, (_, i) => [`/w/app/src/m${i}/main.go`, "Go", i, 2, 1] as const);
    const big = subject({ scanResult: scanOf(files.map((row) => [...row])) });
    const seen: (ProgressEvent | undefined)[] = [];
    // Each turn the page gets between two slices records the progress shown then.
    const pause = async () => void seen.push(progressStore.get(TEXT_EXPORT_PROGRESS));
    await expect(exportProject("raw-csv", big, { ...defaultExportDeps, pause })).resolves.toBe(true);
    expect(seen.length).toBeGreaterThan(1);
    const done = seen.map((event) => event?.done ?? -1);
    expect(seen.every((event) => event?.phase === "characters" && event.total === null)).toBe(true);
    for (let i = 1; i < done.length; i++) expect(done[i]).toBeGreaterThan(done[i - 1]);
    expect(done.at(-1)).toBeLessThan(written().reduce((sum, op) => sum + String(op.contents).length, 0));
    expect(progressStore.get(TEXT_EXPORT_PROGRESS)).toBeUndefined();
  });

  it("in browser mode downloads the same text under the default name", async () => {
    native = createFakeNative("browser");
    native.handlers.set("get_commit_activity", () => AWKWARD_COMMITS);
    setTransport(native.transport);
    const blobs: Blob[] = [];
    const names: string[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => (blobs.push(blob), "blob:x"));
    URL.revokeObjectURL = vi.fn();
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      names.push(this.download);
    });
    await expect(exportProject("raw-xml", subject())).resolves.toBe(true);
    expect(names).toEqual(["My App.xml"]);
    expect(await blobs[0].text()).toBe(await expectedText(rawXml));
    expect(native.shellOps).toEqual([]);
  });
});

describe("formats with a flow of their own, and unknown ids", () => {
  it.each(["raw-yaml", "", "VISUAL-HTML"])("%j is not exported", async (id) => {
    await expect(exportProject(id, subject())).resolves.toBe(false);
    expect(native.shellOps).toEqual([]);
  });

  it("the PDF offers My App.pdf with its filter; without a 2D canvas (jsdom) it writes nothing and says false", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(exportProject("visual-pdf", subject())).resolves.toBe(false);
    expect(dialogs()).toEqual([
      { op: "dialog.save", defaultPath: "My App.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] },
    ]);
    expect(native.shellOps.filter((op) => String(op.op).startsWith("fs."))).toEqual([]);
    expect(document.querySelector(".pdf-export-root")).toBeNull();
  });

  it("a format with its own flow gets the model and the base name, and its answer is the result", async () => {
    const run = vi.fn(async () => true);
    const deps: ExportDeps = { ...defaultExportDeps, writers: { "visual-pdf": flowWriter(run) } };
    await expect(exportProject("visual-pdf", subject({ projectName: " My App " }), deps)).resolves.toBe(true);
    expect(run).toHaveBeenCalledWith(expect.objectContaining({ projectName: " My App " }), "My App");
    expect(native.shellOps).toEqual([]);
  });
});

describe("the git data", () => {
  it("are fetched afresh, both at once, while the dialog is open", async () => {
    const commits = deferred<unknown>();
    const dashboard = deferred<unknown>();
    native.handlers.set("get_commit_activity", () => commits.promise);
    native.handlers.set("get_contributors_dashboard_data", () => dashboard.promise);
    const running = exportProject("raw-json", subject());
    await vi.waitFor(() => expect(dialogs()).toHaveLength(1));
    expect(native.callsOf("get_commit_activity")).toEqual([{ path: "/w/app" }]);
    expect(native.callsOf("get_contributors_dashboard_data")).toEqual([{ path: "/w/app" }]);
    commits.resolve(AWKWARD_COMMITS);
    dashboard.resolve({ contributors: AWKWARD_CONTRIBUTORS });
    await expect(running).resolves.toBe(true);
    const json = JSON.parse(String(written()[0].contents));
    expect(json.commits).toEqual(AWKWARD_COMMITS);
    expect(json.contributors).toEqual(AWKWARD_CONTRIBUTORS);
    expect(await exportProject("raw-json", subject())).toBe(true);
    expect(native.callsOf("get_commit_activity")).toHaveLength(2);
  });

  it.each([
    ["get_commit_activity", { commits: 0, contributors: 2 }],
    ["get_contributors_dashboard_data", { commits: 2, contributors: 0 }],
  ])("a failing %s empties only its part", async (command, counts) => {
    native.failures.set(command, "boom");
    await expect(exportProject("raw-json", subject())).resolves.toBe(true);
    const json = JSON.parse(String(written()[0].contents));
    expect({ commits: json.commits.length, contributors: json.contributors.length }).toEqual(counts);
  });

  it.each([
    ["without git history", { hasGit: false }],
    ["without a path", { projectPath: "" }],
  ])("are not asked for %s", async (_, overrides) => {
    await expect(exportProject("raw-csv", subject(overrides))).resolves.toBe(true);
    expect(native.callsOf("get_commit_activity")).toEqual([]);
    expect(native.callsOf("get_contributors_dashboard_data")).toEqual([]);
    expect(String(written()[0].contents)).toContain(
      "### SHEET: Commits\ncommit_oid,timestamp,date,additions,deletions,total_loc,loc_by_language\n\n",
    );
  });
});
