import { describe, expect, it } from "vitest";
import { renameProject, reorderProjects, toProjects } from "./projects";
import type { Project } from "./types";

const list = (...ids: string[]): Project[] => ids.map((id) => ({ id, name: `n${id}`, path: id }));
const ids = (projects: Project[] | null) => projects?.map((p) => p.id) ?? null;

describe("reorderProjects", () => {
  it.each([
    { name: "first onto third", dragged: "1", target: "3", expected: ["2", "3", "1"] },
    { name: "third onto first", dragged: "3", target: "1", expected: ["3", "1", "2"] },
    { name: "first onto second", dragged: "1", target: "2", expected: ["2", "1", "3"] },
    { name: "second onto first", dragged: "2", target: "1", expected: ["2", "1", "3"] },
    { name: "onto itself", dragged: "2", target: "2", expected: null },
    { name: "unknown dragged id", dragged: "9", target: "1", expected: null },
    { name: "unknown target id", dragged: "1", target: "9", expected: null },
    { name: "missing id", dragged: "", target: "1", expected: null },
  ])("$name", ({ dragged, target, expected }) => {
    const before = list("1", "2", "3");
    expect(ids(reorderProjects(before, dragged, target))).toEqual(expected);
    expect(ids(before)).toEqual(["1", "2", "3"]);
  });
});

describe("renameProject", () => {
  it.each([
    { name: "trims the new name", id: "1", text: "  New  ", expected: "New" },
    { name: "blank name changes nothing", id: "1", text: "   ", expected: null },
    { name: "unknown id changes nothing", id: "9", text: "x", expected: null },
    { name: "empty id changes nothing", id: "", text: "x", expected: null },
  ])("$name", ({ id, text, expected }) => {
    const next = renameProject(list("1", "2"), id, text);
    expect(next ? next[0].name : null).toBe(expected);
    if (next) expect(next[1]).toEqual({ id: "2", name: "n2", path: "2" });
  });
});

describe("toProjects", () => {
  it("keeps id, name and path, drops rows without id or path, names nameless rows Project", () => {
    expect(
      toProjects([
        { id: "/a", name: "A", path: "/a", extra: 1 },
        { id: "/b", path: "/b" },
        { id: "", name: "x", path: "/c" },
        { name: "no id", path: "/d" },
        { id: "/e", name: "no path" },
        null,
        "text",
        { id: 7, name: 8, path: "/f" },
      ]),
    ).toEqual([
      { id: "/a", name: "A", path: "/a" },
      { id: "/b", name: "Project", path: "/b" },
      { id: "7", name: "8", path: "/f" },
    ]);
  });

  it.each([null, {}, "x", 3])("a non-list answer %s gives no projects", (answer) => {
    expect(toProjects(answer)).toEqual([]);
  });
});
