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
  WRITE_SLICE_CHARS,
  wellFormedText,
  writeSlices,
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
    await expect(saveTextFile("# hi", { title: "Export", defaultPath: "report.md", filters })).resolves.toBe(
      "/tmp/report.md",
    );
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
  const browser: Transport = {
    mode: "browser",
    invoke: async () => "null",
    shell: async () => Promise.reject(new Error("not served")),
  };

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

  it.each([
    ["pieces joined and cut at the size", ["ab", "cde", "f", "ghij"], 4, ["abcd", "efgh", "ij"]],
    ["a long piece cut into several", ["abcdefghij"], 3, ["abc", "def", "ghi", "j"]],
    ["nothing", [], 4, []],
    ["empty pieces", ["", "", ""], 4, []],
    ["a pair within a piece kept whole", ["ab😀cd"], 3, ["ab", "😀c", "d"]],
    ["a pair parted by two pieces kept whole", ["abc\uD83D", "\uDE00d"], 4, ["abc", "😀d"]],
    ["pairs back to back", ["😀😀😀"], 3, ["😀", "😀", "😀"]],
    ["a lone first half at a cut moves on with the text", ["ab\uD800", "xy"], 3, ["ab", "\uD800xy"]],
    ["a lone first half at the very end stays last", ["abc\uD800"], 4, ["abc", "\uD800"]],
  ])("writeSlices: %s", (_, pieces, size, slices) => {
    expect([...writeSlices(pieces, size)]).toEqual(slices);
  });

  // Text where a slice boundary of the write falls inside a pair, next to lone
  // halves and between pieces, with non-ASCII throughout.
  const bigText = () => {
    const head = "é,ü;".repeat(WRITE_SLICE_CHARS / 4 - 1) + "abc\uD83D"; // the pair's first half ends the first slice
    const pieces = [head, "\uDE00 lone \uDC00 ü", "x".repeat(WRITE_SLICE_CHARS), "\uD83D", "\uDE01 end \uD800"];
    return { pieces, whole: pieces.join("") };
  };
  const encoded = (texts: string[]) => Buffer.concat(texts.map((t) => new TextEncoder().encode(t)));

  it("writes a long text in slices whose bytes are the bytes of the one-shot write", async () => {
    const { pieces, whole } = bigText();
    const oneShot = encoded([wellFormedText(whole)]);
    for (const contents of [whole, pieces]) {
      const ops = windowShell({});
      await expect(writeTextTo({ kind: "file", path: "/tmp/big.json" }, contents)).resolves.toBe("/tmp/big.json");
      expect(ops.length).toBe(3);
      expect(ops.map(({ op, path, append }) => ({ op, path, append }))).toEqual([
        { op: "fs.write_text", path: "/tmp/big.json", append: undefined },
        { op: "fs.write_text", path: "/tmp/big.json", append: true },
        { op: "fs.write_text", path: "/tmp/big.json", append: true },
      ]);
      for (const { contents } of ops) expect((contents as string).length).toBeLessThanOrEqual(WRITE_SLICE_CHARS);
      expect(encoded(ops.map((op) => op.contents as string)).equals(oneShot)).toBe(true);
    }
  });

  it("an empty text still makes the file; a slice that fails rejects the whole write", async () => {
    const ops = windowShell({});
    await writeTextTo({ kind: "file", path: "/tmp/empty.csv" }, []);
    expect(ops).toEqual([{ op: "fs.write_text", path: "/tmp/empty.csv", contents: "" }]);

    const calls: unknown[] = [];
    setTransport({
      mode: "window",
      invoke: async () => "null",
      shell: async (message) => {
        calls.push(JSON.parse(message));
        if (calls.length === 2) throw new Error("fs.write_text failed: No space left on device");
        return "null";
      },
    });
    await expect(writeTextTo({ kind: "file", path: "/tmp/big.json" }, bigText().pieces)).rejects.toThrow(
      "No space left on device",
    );
    expect(calls).toHaveLength(2);
  });

  it("downloads in browser mode the same bytes, from the slices", async () => {
    setTransport({
      mode: "browser",
      invoke: async () => "null",
      shell: async () => Promise.reject(new Error("not served")),
    });
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => {});
    const blobs: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => (blobs.push(blob), "blob:x"));
    URL.revokeObjectURL = vi.fn();
    const { pieces, whole } = bigText();
    await expect(writeTextTo({ kind: "download", name: "big.json" }, pieces, "application/json")).resolves.toBe(
      "big.json",
    );
    expect(blobs[0].type).toBe("application/json");
    expect(Buffer.from(await blobs[0].arrayBuffer()).equals(encoded([wellFormedText(whole)]))).toBe(true);
  });

  it("chooses a download in browser mode without a dialog", async () => {
    setTransport({
      mode: "browser",
      invoke: async () => "null",
      shell: async () => Promise.reject(new Error("not served")),
    });
    await expect(chooseSaveTarget({ defaultPath: "My App.csv" })).resolves.toEqual({
      kind: "download",
      name: "My App.csv",
    });
    await expect(chooseSaveTarget({}, "fallback.txt")).resolves.toEqual({ kind: "download", name: "fallback.txt" });
  });
});
