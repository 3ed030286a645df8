// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { setTransport, type Transport } from "./bridge";
import {
  chooseFolder,
  chooseSaveTarget,
  onShellDrop,
  saveBinaryFile,
  saveTextFile,
  setFolderPathPrompt,
  wellFormedText,
  writeTextTo,
  type ShellDropEvent,
} from "./shell";

function windowShell(answers: Record<string, string>) {
  const ops: Record<string, unknown>[] = [];
  const transport: Transport = {
    mode: "window",
    invoke: async () => "null",
    shell: async (message) => {
      const op = JSON.parse(message) as Record<string, unknown>;
      ops.push(op);
      return answers[String(op.op)] ?? "null";
    },
  };
  setTransport(transport);
  return ops;
}

afterEach(() => {
  setTransport(undefined);
  setFolderPathPrompt(undefined);
  vi.restoreAllMocks();
});

describe("saving files in the window", () => {
  it("asks for a path, then writes the text there", async () => {
    const ops = windowShell({ "dialog.save": '"/tmp/report.md"' });
    const filters = [{ name: "Markdown", extensions: ["md"] }];
    await expect(saveTextFile("# hi", { title: "Export", defaultPath: "report.md", filters })).resolves.toBe("/tmp/report.md");
    expect(ops).toEqual([
      { op: "dialog.save", title: "Export", defaultPath: "report.md", filters },
      { op: "fs.write_text", path: "/tmp/report.md", contents: "# hi" },
    ]);
  });

  it("writes nothing when the dialog is cancelled", async () => {
    const ops = windowShell({ "dialog.save": "null" });
    await expect(saveTextFile("x")).resolves.toBeNull();
    expect(ops.map((o) => o.op)).toEqual(["dialog.save"]);
  });

  it("sends bytes as base64", async () => {
    const ops = windowShell({ "dialog.save": '"/tmp/a.pdf"' });
    await saveBinaryFile(new Uint8Array([0, 255, 37, 80, 68, 70]));
    expect(ops[1]).toEqual({ op: "fs.write_bytes", path: "/tmp/a.pdf", base64: "AP8lUERG" });
  });

  it("chooses a folder through the native dialog; an empty answer is a cancel", async () => {
    const ops = windowShell({ "dialog.open_folder": '"/home/me/app"' });
    await expect(chooseFolder()).resolves.toBe("/home/me/app");
    expect(ops[0].op).toBe("dialog.open_folder");
    windowShell({ "dialog.open_folder": '""' });
    await expect(chooseFolder()).resolves.toBeNull();
  });
});

describe("browser mode", () => {
  const browser: Transport = { mode: "browser", invoke: async () => "null", shell: async () => Promise.reject(new Error("not served")) };

  it("chooses a folder through the page's own path field", async () => {
    setTransport(browser);
    setFolderPathPrompt(async () => "  /srv/app ");
    await expect(chooseFolder()).resolves.toBe("/srv/app");
    setFolderPathPrompt(async () => "   ");
    await expect(chooseFolder()).resolves.toBeNull();
  });

  it("saves as a download named after the default path", async () => {
    setTransport(browser);
    const clicked: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
    URL.createObjectURL = vi.fn(() => "blob:x");
    URL.revokeObjectURL = vi.fn();
    await expect(saveTextFile("a,b", { defaultPath: "/home/me/data.csv" })).resolves.toBe("data.csv");
    expect(clicked).toEqual(["data.csv"]);
  });
});

describe("onShellDrop", () => {
  it("turns the window's drop events into hover, drop and cancel until stopped", () => {
    const seen: ShellDropEvent[] = [];
    const stop = onShellDrop((event) => seen.push(event));
    window.dispatchEvent(new CustomEvent("tallyra:drag-hover", { detail: { paths: ["/a"] } }));
    window.dispatchEvent(new CustomEvent("tallyra:drag-drop", { detail: { paths: ["/a", 3, "/b"] } }));
    window.dispatchEvent(new CustomEvent("tallyra:drag-cancel", { detail: {} }));
    stop();
    window.dispatchEvent(new CustomEvent("tallyra:drag-drop", { detail: { paths: ["/c"] } }));
    expect(seen).toEqual([
      { type: "hover", paths: ["/a"] },
      { type: "drop", paths: ["/a", "/b"] },
      { type: "cancel", paths: [] },
    ]);
  });
});

describe("writing text", () => {
  it("replaces halves of surrogate pairs that stand alone, as a UTF-8 encoder would", async () => {
    const ops = windowShell({});
    await writeTextTo({ kind: "file", path: "/tmp/a.txt" }, "ok 😀 lone \uD800 and \uDC00");
    expect(ops).toEqual([{ op: "fs.write_text", path: "/tmp/a.txt", contents: "ok 😀 lone \uFFFD and \uFFFD" }]);
    expect(wellFormedText("plain")).toBe("plain");
  });

  it("chooses a download in browser mode without a dialog", async () => {
    setTransport({ mode: "browser", invoke: async () => "null", shell: async () => Promise.reject(new Error("not served")) });
    await expect(chooseSaveTarget({ defaultPath: "My App.csv" })).resolves.toEqual({ kind: "download", name: "My App.csv" });
    await expect(chooseSaveTarget({}, "fallback.txt")).resolves.toEqual({ kind: "download", name: "fallback.txt" });
  });
});
