import { describe, expect, it } from "vitest";
import { dropGate, extractDropPath, fileUrlToPath, unquotePath } from "./drop-paths";

const drop = (types: Record<string, string>, files: unknown[] = []) => ({
  files,
  getData: (type: string) => types[type] ?? "",
});

describe("fileUrlToPath", () => {
  it.each([
    ["file:///home/u/my%20app", "/home/u/my app"],
    ["file:///home/u/%C3%A9t%C3%A9%23b", "/home/u/été#b"],
    ["file:///C:/Code/App", "C:/Code/App"],
    ["file:///c:/x", "c:/x"],
    ["file://localhost/srv/repo/", "/srv/repo/"],
    ["file:///bad%E0%A4%A", null],
    ["https://example.com/repo", null],
    ["/home/u/app", null],
    ["not an address", null],
  ])("%j -> %j", (address, path) => {
    expect(fileUrlToPath(address)).toBe(path);
  });
});

describe("unquotePath", () => {
  it.each([
    ['  "/home/u/my app"  ', "/home/u/my app"],
    ['"/home/u/app', "/home/u/app"],
    ['/home/u/app"', "/home/u/app"],
    ['""/x""', '"/x"'],
    ["/plain", "/plain"],
  ])("%j -> %j", (text, path) => {
    expect(unquotePath(text)).toBe(path);
  });
});

describe("extractDropPath", () => {
  it.each([
    {
      name: "a dropped file's own path comes first",
      data: drop({ "text/uri-list": "file:///from/list", "text/plain": "/from/text" }, [
        { name: "x" },
        { path: " /native/path " },
      ]),
      path: "/native/path",
    },
    {
      name: "the first address of a uri-list, after comments and blank lines",
      data: drop({
        "text/uri-list": "# dragged by a file manager\r\n\r\nfile:///home/u/my%20app\r\nfile:///home/u/other\r\n",
      }),
      path: "/home/u/my app",
    },
    {
      name: "a drive address in a uri-list",
      data: drop({ "text/uri-list": "file:///C:/x" }),
      path: "C:/x",
    },
    {
      name: "a uri-list without a file address leaves the plain text to decide",
      data: drop({ "text/uri-list": "https://example.com/a", "text/plain": "/home/u/app" }),
      path: "/home/u/app",
    },
    {
      name: "a web address alone gives nothing",
      data: drop({ "text/uri-list": "https://example.com/a", "text/plain": "https://example.com/a" }),
      path: null,
    },
    { name: "plain text with a file address", data: drop({ "text/plain": "file:///srv/a%2Bb" }), path: "/srv/a+b" },
    { name: "plain absolute text, quoted", data: drop({ "text/plain": ' "/home/u/my app" ' }), path: "/home/u/my app" },
    { name: "plain drive path with backslashes", data: drop({ "text/plain": "C:\\Code\\App" }), path: "C:\\Code\\App" },
    { name: "plain drive path with a slash", data: drop({ "text/plain": "d:/repo" }), path: "d:/repo" },
    { name: "relative text is refused", data: drop({ "text/plain": "code/app" }), path: null },
    { name: "a drive letter alone is refused", data: drop({ "text/plain": "C:" }), path: null },
    { name: "a home-relative path is refused", data: drop({ "text/plain": "~/app" }), path: null },
    {
      name: "an empty drop (what the window gets for files from outside)",
      data: drop({}, [{ name: "app" }]),
      path: null,
    },
    { name: "quotes alone", data: drop({ "text/plain": '""' }), path: null },
  ])("$name", ({ data, path }) => {
    expect(extractDropPath(data)).toBe(path);
  });

  it("reads nothing from data it may not read", () => {
    const data = {
      files: null,
      getData: () => {
        throw new Error("protected");
      },
    };
    expect(extractDropPath(data)).toBeNull();
  });
});

describe("dropGate", () => {
  it("lets one report of a drop through within 800 ms, and the same folder again later", () => {
    let now = 1000;
    const accept = dropGate(() => now);
    const at = (time: number, path: string) => {
      now = time;
      return accept(path);
    };
    expect(at(1000, "/home/u/app")).toBe(true);
    expect(at(1010, "/home/u/app/")).toBe(false);
    expect(at(1799, "/home/u/app")).toBe(false);
    expect(at(1800, "/home/u/app")).toBe(true);
    expect(at(1850, "/home/u/other")).toBe(true);
    expect(at(1900, "/home/u/app")).toBe(true);
    expect(at(1950, "   ")).toBe(false);
    expect(at(1960, "")).toBe(false);
    expect(at(1970, "/home/u/app")).toBe(false);
  });
});
