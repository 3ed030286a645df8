import { describe, expect, it } from "vitest";
import { normalizePath, projectDisplayName } from "./paths";
import { queryKey } from "./query-cache";

describe("normalizePath", () => {
  it.each([
    { path: "  /home/u/app/  ", expected: "/home/u/app" },
    { path: "C:\\Work\\App\\", expected: "C:/Work/App" },
    { path: "//server//share///dir//", expected: "/server/share/dir" },
    { path: "/", expected: "/" },
    { path: "///", expected: "/" },
    { path: "\\", expected: "/" },
    { path: "", expected: "" },
    { path: "relative/dir", expected: "relative/dir" },
  ])("$path → $expected", ({ path, expected }) => {
    expect(normalizePath(path)).toBe(expected);
  });
});

describe("queryKey", () => {
  it.each([
    ["C:\\Work\\App\\", "c:/work/app"],
    ["/home/u/app/", "/home/u/app"],
  ])("%s and %s share one key", (a, b) => {
    expect(queryKey("scan-directory", a)).toBe(queryKey("scan-directory", b));
  });

  it("keeps prefixes apart", () => {
    expect(queryKey("scan-directory", "/a")).toBe("scan-directory:/a");
    expect(queryKey("commit-activity", "/a")).not.toBe(queryKey("scan-directory", "/a"));
  });
});

describe("projectDisplayName", () => {
  it.each([
    { path: "/home/u/app", name: undefined, expected: "app" },
    { path: "/home/u/app/", name: "  ", expected: "app" },
    { path: "C:\\Work\\App\\", name: undefined, expected: "App" },
    { path: "/home/u/app", name: "  Mine ", expected: "Mine" },
    { path: "/", name: undefined, expected: "Project" },
  ])("$path ($name) → $expected", ({ path, name, expected }) => {
    expect(projectDisplayName(path, name)).toBe(expected);
  });
});
