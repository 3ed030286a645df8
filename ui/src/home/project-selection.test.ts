import { describe, expect, it } from "vitest";
import type { Project } from "@/core/types";
import { homeHqCacheKey, nestingPath, selectProjects } from "./project-selection";

const project = (path: string, name = path.split(/[\\/]/).filter(Boolean).pop() ?? "Project", id = path): Project => ({
  id,
  name,
  path,
});

const paths = (projects: Project[]) => projects.map((p) => p.path);

describe("nestingPath", () => {
  it.each([
    ["  /code/app/  ", "/code/app"],
    ["/code//app///lib", "/code/app/lib"],
    ["/Code/App", "/Code/App"],
    ["C:\\Code\\App\\", "c:/code/app"],
    ["c:/code/app/", "c:/code/app"],
    ["/", "/"],
    ["   ", ""],
  ])("%j -> %j", (path, expected) => {
    expect(nestingPath(path)).toBe(expected);
  });
});

describe("selectProjects", () => {
  it.each([
    {
      name: "a project inside another is ignored; a sibling with a longer name is not",
      list: ["/code/app", "/code/app/lib", "/code/app2"],
      considered: ["/code/app", "/code/app2"],
      ignored: ["/code/app/lib"],
    },
    {
      name: "the nested project listed first is still the ignored one; lists keep list order",
      list: ["/code/app/lib/deep", "/code/app2", "/code/app/lib", "/code/app"],
      considered: ["/code/app2", "/code/app"],
      ignored: ["/code/app/lib/deep", "/code/app/lib"],
    },
    {
      name: "two spellings of one drive folder count once; the second is in neither list",
      list: ["C:\\Code\\App", "c:/code/app/"],
      considered: ["C:\\Code\\App"],
      ignored: [],
    },
    {
      name: "drive folders nest whatever their case",
      list: ["C:\\Code\\App", "c:\\code\\APP\\lib"],
      considered: ["C:\\Code\\App"],
      ignored: ["c:\\code\\APP\\lib"],
    },
    {
      name: "other paths are case-sensitive",
      list: ["/Code/App", "/code/app", "/code/app/lib"],
      considered: ["/Code/App", "/code/app"],
      ignored: ["/code/app/lib"],
    },
    {
      name: "a blank path and a repeated folder are in neither list",
      list: ["  ", "/code/app", "/code/app/"],
      considered: ["/code/app"],
      ignored: [],
    },
    { name: "an empty list", list: [], considered: [], ignored: [] },
  ])("$name", ({ list, considered, ignored }) => {
    const selection = selectProjects(list.map((p) => project(p)));
    expect(paths(selection.considered)).toEqual(considered);
    expect(paths(selection.ignoredNested)).toEqual(ignored);
  });
});

describe("homeHqCacheKey", () => {
  const app = project("/code/app", "App");
  const lib = project("/code/app/lib", "Lib");
  const other = project("/code/app2", "Other");
  const keyOf = (list: Project[]) => homeHqCacheKey(selectProjects(list));

  it("serialises both lists as compact JSON sorted by path", () => {
    expect(keyOf([other, lib, app])).toBe(
      'home-hq-considered:[{"id":"/code/app","name":"App","path":"/code/app"},' +
        '{"id":"/code/app2","name":"Other","path":"/code/app2"}]' +
        '|home-hq-ignored:[{"id":"/code/app/lib","name":"Lib","path":"/code/app/lib"}]',
    );
    expect(keyOf([])).toBe("home-hq-considered:[]|home-hq-ignored:[]");
  });

  it("trims ids and names and normalises paths without lower-casing them", () => {
    expect(keyOf([{ id: " C:\\Code\\App ", name: " App ", path: "C:\\Code\\App\\" }])).toBe(
      'home-hq-considered:[{"id":"C:\\\\Code\\\\App","name":"App","path":"C:/Code/App"}]|home-hq-ignored:[]',
    );
  });

  it("keeps the key when the list is reordered", () => {
    expect(keyOf([app, lib, other])).toBe(keyOf([other, app, lib]));
    expect(keyOf([app, lib, other])).toBe(keyOf([lib, other, app]));
  });

  it.each([
    ["a project is renamed", [{ ...app, name: "App renamed" }, lib, other]],
    ["a path changes", [{ ...app, path: "/code/app3" }, lib, other]],
    ["an id changes", [{ ...app, id: "other-id" }, lib, other]],
    ["a project is removed", [app, lib]],
    ["a nested project is removed", [app, other]],
    ["a project is added", [app, lib, other, project("/code/new")]],
  ])("changes when %s", (_, list) => {
    expect(keyOf(list)).not.toBe(keyOf([app, lib, other]));
  });
});
