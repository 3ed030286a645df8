import { afterEach, describe, expect, it, vi } from "vitest";
import {
  browserToken,
  eventStreamData,
  httpTransport,
  invokeCommand,
  invokeShell,
  setTransport,
  webkitTransport,
  type Transport,
} from "./bridge";
import { progressStore, type ProgressEvent } from "./progress";
import * as commands from "./commands";

function recordingTransport(answer: (message: string) => Promise<string>) {
  const sent: { channel: string; message: unknown }[] = [];
  const transport: Transport = {
    mode: "window",
    invoke: (message) => {
      sent.push({ channel: "invoke", message: JSON.parse(message) });
      return answer(message);
    },
    shell: (message) => {
      sent.push({ channel: "shell", message: JSON.parse(message) });
      return answer(message);
    },
  };
  return { sent, transport };
}

afterEach(() => setTransport(undefined));

describe("command client", () => {
  const project = { id: "/p", name: "P", path: "/p" };
  it.each([
    { call: () => commands.getAllLanguages(), command: "get_all_languages", args: {} },
    { call: () => commands.scanDirectory("/p"), command: "scan_directory", args: { path: "/p" } },
    { call: () => commands.getLocDiff("/p"), command: "get_loc_diff", args: { path: "/p" } },
    { call: () => commands.getCommitActivity("/p"), command: "get_commit_activity", args: { path: "/p" } },
    { call: () => commands.getContributorCount("/p"), command: "get_contributor_count", args: { path: "/p" } },
    {
      call: () => commands.getContributorsDashboardData("/p"),
      command: "get_contributors_dashboard_data",
      args: { path: "/p" },
    },
    { call: () => commands.loadProjects(), command: "load_projects", args: {} },
    {
      call: () => commands.upsertProject({ ...project, extra: 1 } as never),
      command: "upsert_project",
      args: { project },
    },
    { call: () => commands.setProjectsOrder([project]), command: "set_projects_order", args: { projects: [project] } },
    { call: () => commands.deleteProject("/p"), command: "delete_project", args: { id: "/p" } },
    { call: () => commands.autoScanProjects(), command: "auto_scan_projects", args: {} },
    { call: () => commands.loadHomeHqCache("k"), command: "load_home_hq_cache", args: { cacheKey: "k" } },
    {
      call: () => commands.saveHomeHqCache("k", { a: 1 }),
      command: "save_home_hq_cache",
      args: { cacheKey: "k", payload: { a: 1 } },
    },
    { call: () => commands.getScanSettings(), command: "get_scan_settings", args: {} },
    {
      call: () => commands.updateScanSettings({ excluded_expressions: ["dist"], follow_symlinks: true }),
      command: "update_scan_settings",
      args: { settings: { excluded_expressions: ["dist"], follow_symlinks: true } },
    },
  ])("$command sends its exact argument object", async ({ call, command, args }) => {
    const { sent, transport } = recordingTransport(async () => "null");
    setTransport(transport);
    await call();
    expect(sent).toEqual([{ channel: "invoke", message: { command, args } }]);
    expect(Object.keys((sent[0].message as { args: object }).args)).toEqual(Object.keys(args));
  });

  it("decodes the answer text and passes the error message on", async () => {
    setTransport(
      recordingTransport(async (m) =>
        m.includes("fail") ? Promise.reject(new Error("project.id required")) : '{"a":[1,2]}',
      ).transport,
    );
    await expect(invokeCommand("ok")).resolves.toEqual({ a: [1, 2] });
    await expect(invokeCommand("fail")).rejects.toThrow("project.id required");
  });

  it("sends shell operations on their own channel with flat parameters", async () => {
    const { sent, transport } = recordingTransport(async () => '"/chosen"');
    setTransport(transport);
    await expect(invokeShell("dialog.open_folder", { title: "T" })).resolves.toBe("/chosen");
    expect(sent).toEqual([{ channel: "shell", message: { op: "dialog.open_folder", title: "T" } }]);
  });
});

describe("webkitTransport", () => {
  it("posts the text to the named handler and returns the answer text", async () => {
    const invoke = vi.fn(async () => '{"ok":true}');
    const shell = vi.fn(async () => "null");
    const transport = webkitTransport({
      webkit: { messageHandlers: { invoke: { postMessage: invoke }, shell: { postMessage: shell } } },
    });
    await expect(transport.invoke("msg")).resolves.toBe('{"ok":true}');
    await expect(transport.shell("op")).resolves.toBe("null");
    expect(invoke).toHaveBeenCalledWith("msg");
    expect(shell).toHaveBeenCalledWith("op");
  });

  it.each([
    { reason: new Error("invalid args `path`"), message: "invalid args `path`" },
    { reason: "plain text", message: "plain text" },
  ])("rejects with the native message ($message)", async ({ reason, message }) => {
    const transport = webkitTransport({
      webkit: { messageHandlers: { invoke: { postMessage: () => Promise.reject(reason) } } },
    });
    await expect(transport.invoke("x")).rejects.toThrow(message);
  });

  it("fails cleanly when a handler is missing", async () => {
    await expect(webkitTransport({}).shell("x")).rejects.toThrow("Bridge handler shell is not available");
  });
});

describe("httpTransport", () => {
  const respond = (status: number, body: string) => vi.fn(async () => new Response(body, { status }));

  it("posts to the endpoint with the token and returns the body", async () => {
    const fetch = respond(200, "[1]");
    await expect(httpTransport(fetch, "tok").invoke('{"command":"x","args":{}}')).resolves.toBe("[1]");
    expect(fetch).toHaveBeenCalledWith(
      "/api/invoke",
      expect.objectContaining({
        method: "POST",
        body: '{"command":"x","args":{}}',
        headers: expect.objectContaining({ "X-Tallyra-Token": "tok" }),
      }),
    );
    await httpTransport(fetch, "tok").shell("{}");
    expect(fetch).toHaveBeenLastCalledWith("/api/shell", expect.anything());
  });

  it.each([
    {
      status: 422,
      body: '{"error":"Failed to write storage: disk full"}',
      message: "Failed to write storage: disk full",
    },
    { status: 422, body: "not json", message: "not json" },
    { status: 401, body: "", message: "Request refused by the local server (401)" },
    { status: 403, body: "", message: "Request refused by the local server (403)" },
    { status: 500, body: "", message: "Request failed with status 500" },
  ])("status $status rejects with $message", async ({ status, body, message }) => {
    await expect(httpTransport(respond(status, body), "t").invoke("{}")).rejects.toThrow(message);
  });

  it("turns a network failure into an Error", async () => {
    await expect(httpTransport(() => Promise.reject("offline"), "t").invoke("{}")).rejects.toThrow("offline");
  });
});

describe("browserToken", () => {
  function memoryStorage(): Storage {
    const data = new Map<string, string>();
    return {
      getItem: (k) => data.get(k) ?? null,
      setItem: (k, v) => void data.set(k, v),
      removeItem: (k) => void data.delete(k),
      clear: () => data.clear(),
      key: () => null,
      get length() {
        return data.size;
      },
    };
  }

  it("takes the token from the address and keeps it for a reload without it", () => {
    const storage = memoryStorage();
    expect(browserToken({ search: "?token=abc" }, storage)).toBe("abc");
    expect(browserToken({ search: "" }, storage)).toBe("abc");
    expect(browserToken({ search: "" }, memoryStorage())).toBe("");
  });
});

describe("progress feed", () => {
  it("a call with an id carries it, starts the feed once, and its events land in the store", async () => {
    const { sent, transport } = recordingTransport(async () => "[]");
    let deliver: (event: ProgressEvent) => void = () => {};
    const listenProgress = vi.fn((onEvent: (event: ProgressEvent) => void) => (deliver = onEvent));
    setTransport({ ...transport, listenProgress });
    await commands.scanDirectory("/p", "call-1");
    await commands.getCommitActivity("/p", "call-2");
    await commands.scanDirectory("/p");
    expect(sent.map((s) => s.message)).toEqual([
      { command: "scan_directory", args: { path: "/p" }, call: "call-1" },
      { command: "get_commit_activity", args: { path: "/p" }, call: "call-2" },
      { command: "scan_directory", args: { path: "/p" } },
    ]);
    expect(listenProgress).toHaveBeenCalledTimes(1);
    deliver({ call: "call-2", phase: "commits", done: 5, total: 9 });
    expect(progressStore.get("call-2")).toEqual({ call: "call-2", phase: "commits", done: 5, total: 9 });
  });

  it("the window transport reads the native window events", () => {
    const listeners = new Map<string, (event: Event) => void>();
    const transport = webkitTransport({ addEventListener: (type, listener) => listeners.set(type, listener) });
    const got: ProgressEvent[] = [];
    transport.listenProgress?.((e) => got.push(e));
    const fire = (detail: unknown) =>
      listeners.get("tallyra:progress")?.(new CustomEvent("tallyra:progress", { detail }));
    fire({ call: "c", phase: "files", done: 3, total: null });
    fire("not an event");
    expect(got).toEqual([{ call: "c", phase: "files", done: 3, total: null }]);
  });

  it("browser mode reads one token-carrying stream, events split anywhere across chunks", async () => {
    const chunks = [
      ': open\n\ndata: {"call":"c","phase":"commits","do',
      'ne":1,"total":4}\n\ndata: {"call":"c","phase":"commits","done":4,"total":4}\n',
      "\n",
    ];
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        for (const chunk of chunks) controller.enqueue(new TextEncoder().encode(chunk));
        controller.close();
      },
    });
    const fetch = vi.fn(async (input: string) =>
      input === "/api/progress" ? new Response(body) : new Response("", { status: 500 }),
    );
    const got: ProgressEvent[] = [];
    vi.useFakeTimers();
    try {
      httpTransport(fetch, "tok").listenProgress?.((e) => got.push(e));
      await vi.waitFor(() => expect(got).toHaveLength(2));
    } finally {
      vi.useRealTimers();
    }
    expect(fetch).toHaveBeenCalledWith(
      "/api/progress",
      expect.objectContaining({
        method: "POST",
        headers: expect.objectContaining({ "X-Tallyra-Token": "tok" }),
      }),
    );
    expect(got.map((e) => e.done)).toEqual([1, 4]);
  });

  it("splits an event stream at blank lines and keeps the unfinished rest", () => {
    expect(eventStreamData(": c\n\ndata: 1\n\ndata: 2\n\ndata: 3")).toEqual({ data: ["1", "2"], rest: "data: 3" });
  });
});
