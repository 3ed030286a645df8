// The export menu in the real window: each raw format exported through the menu
// lands at the path the save dialog gives and opens in the tools people use
// (JSON.parse, a CSV reader, sqlite3, xmllint); a cancelled dialog writes nothing;
// a failed write is reported on the console.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { binary, makeHome } from "../lib/app.js";
import { makeRepository, writeFiles } from "../lib/fixtures.js";
import { chooseFormat, exportLines, exportThroughMenu, menuItems, openProject } from "../lib/export-menu.js";
import { byTestId, element, seedProjects, startFrame, waitFor } from "../lib/frame.js";

const OBRIEN = ["O'Brien", "obrien@example.com"];
// Git keeps neither < nor > in a name.
const ZOE = ['Zoë "Z" & Co', "zoe@example.com"];

const AWKWARD_FILES = {
  "src/main, v2.go": "package main\n\n// entry\nfunc main() {}\n",
  'web/say "hi".ts': 'export const hi = "hi";\n',
  "docs/a&b <c>.md": "# Notes\n",
  "naïve/日本.py": "# comment\nprint(1)\n",
};

/** Reads the CSV sheets with Python's csv module: { sheet: [header, ...rows] }. */
const CSV_READER = `
import csv, json, sys
sheets, current = {}, None
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    for row in csv.reader(f):
        if len(row) == 1 and row[0].startswith("### SHEET: "):
            current = sheets.setdefault(row[0][len("### SHEET: "):], [])
        elif row:
            current.append(row)
print(json.dumps(sheets))
`;

const BIG_FILES = 12_000;

const run = (program, args, input) =>
  execFileSync(program, args, { encoding: "utf8", input, stdio: ["pipe", "pipe", "pipe"] });

describe("exporting a repository with awkward names", () => {
  let app;
  let folders;
  let output;
  let door;
  let invoke;

  before(async () => {
    const home = makeHome();
    const root = join(home.root, "projects");
    folders = {
      repo: makeRepository(join(root, "awkward-repo"), [
        { author: OBRIEN, date: "2024-01-01", files: AWKWARD_FILES },
        { author: ZOE, date: "2024-01-03", files: { "src/extra.go": "package main\n\nvar x = 1\n" } },
        {
          author: OBRIEN,
          date: "2024-01-09",
          files: { "src/main, v2.go": "package main\n\nfunc main() { println(1) }\n" },
        },
      ]),
      plain: join(root, "plain"),
      big: join(root, "big"),
    };
    writeFiles(folders.plain, { "run.sh": "#!/bin/sh\necho hi\n" });
    // Enough files for a JSON export of several megabytes, written in several slices.
    writeFiles(
      folders.big,
      Object.fromEntries(
        Array.from({ length: BIG_FILES }, (_, i) => [
          `src/módulo ${i % 50} 😀/file-${i}-ü.go`,
          "package main\n\n// x\nfunc f() {}\n",
        ]),
      ),
    );
    // The dialog answers every save with this path, outside the home folder.
    output = join(home.root, "exports", "export.out");
    mkdirSync(join(home.root, "exports"));
    app = await startFrame({ home, dialogAnswer: output });
    await seedProjects(app, [
      { id: folders.repo, name: "O'Brien & Co", path: folders.repo },
      { id: folders.plain, name: "Plain", path: folders.plain },
      { id: folders.big, name: "Big", path: folders.big },
    ]);
    // What the commands answer for the same folder and store, through the command-line door.
    const env = { ...process.env, HOME: home.home, XDG_CONFIG_HOME: home.configHome };
    invoke = (command, path) =>
      JSON.parse(execFileSync(binary, ["invoke", command, JSON.stringify({ path })], { env, maxBuffer: 1 << 28 }));
    door = {
      files: invoke("scan_directory", folders.repo),
      commits: invoke("get_commit_activity", folders.repo),
      contributors: invoke("get_contributors_dashboard_data", folders.repo).contributors,
    };
    await openProject(app, folders.repo, "O'Brien & Co", true);
  });

  after(async () => {
    await app?.quit();
  });

  /** Exports the format into a fresh output file and returns its text. */
  async function exported(id, screenshot) {
    rmSync(output, { force: true });
    assert.deepEqual(
      (await exportThroughMenu(app, id, screenshot)).map((line) => line.replace(/^.*CONSOLE \w+ /, "")),
      ["Export successful"],
    );
    return readFileSync(output, "utf8");
  }

  test("the menu lists the formats in two sections", async () => {
    await (await element(app.driver, "export-button")).click();
    await element(app.driver, "export-menu");
    assert.deepEqual(await menuItems(app), [
      "Raw data",
      "JSON",
      "CSV",
      "SQL",
      "XML",
      "aggregated reports",
      "HTML",
      "PDF",
      "Markdown",
      "LaTeX",
    ]);
    const box = await app.driver.executeScript(`
      const menu = document.querySelector('[data-testid="export-menu"]').getBoundingClientRect();
      const button = document.querySelector('[data-testid="export-button"]').getBoundingClientRect();
      return { width: menu.width, right: menu.right, buttonRight: button.right, top: menu.top, buttonBottom: button.bottom, viewport: innerWidth };`);
    assert.equal(box.width, 192, "the menu is 12 rem wide");
    assert.ok(Math.abs(box.right - box.buttonRight) < 1, "right-aligned under the button");
    assert.ok(box.top >= box.buttonBottom && box.right <= box.viewport);
    await app.screenshot("export-menu-open");
    // A press elsewhere closes it.
    await (await element(app.driver, "analysis-project-name")).click();
    await waitFor(
      app.driver,
      async () => (await app.driver.findElements(byTestId("export-menu"))).length === 0,
      "the menu closed",
    );
  });

  test("JSON holds the scan and the git answers unchanged", async () => {
    const json = JSON.parse(await exported("raw-json"));
    assert.deepEqual(Object.keys(json), [
      "generated_at",
      "project_name",
      "project_path",
      "files",
      "commits",
      "contributors",
    ]);
    assert.equal(json.project_name, "O'Brien & Co");
    assert.equal(json.project_path, folders.repo);
    assert.match(json.generated_at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    assert.deepEqual(
      json.files.map((f) => [f.path, f.language, f.total, f.blank, f.comment, f.code]),
      door.files.map((f) => [
        f.path,
        f.language,
        f.lines,
        f.blank,
        f.comments,
        Math.max(0, f.lines - f.comments - f.blank),
      ]),
    );
    assert.deepEqual(json.commits, door.commits);
    assert.deepEqual(json.contributors, door.contributors);
  });

  test("CSV sheets read back with a CSV reader", async () => {
    await exported("raw-csv");
    const sheets = JSON.parse(run("python3", ["-c", CSV_READER, output]));
    assert.deepEqual(Object.keys(sheets), ["Files", "Commits", "Contributors"]);
    assert.deepEqual(
      sheets.Files.slice(1)
        .map((row) => row[0])
        .sort(),
      door.files.map((f) => f.path).sort(),
    );
    assert.deepEqual(
      sheets.Commits.slice(1).map((row) => [row[0], JSON.parse(row[6])]),
      door.commits.map((c) => [c.commit_oid, c.loc_by_language]),
    );
    assert.deepEqual(
      sheets.Contributors.slice(1).map((row) => row[1]),
      door.contributors.map((c) => c.pseudo),
    );
  });

  test("SQL runs in sqlite3", async () => {
    await exported("raw-sql");
    const database = `${output}.sqlite`;
    run("sqlite3", ["-bail", database], `.read ${output}\n`);
    const count = (table) => Number(run("sqlite3", [database, `SELECT count(*) FROM ${table}`]).trim());
    assert.deepEqual(
      [count("files"), count("commits"), count("contributors")],
      [door.files.length, door.commits.length, door.contributors.length],
    );
    const names = JSON.parse(run("sqlite3", ["-json", database, "SELECT pseudo FROM contributors ORDER BY rowid"]));
    assert.deepEqual(
      names.map((row) => row.pseudo),
      door.contributors.map((c) => c.pseudo),
    );
  });

  test("XML is well-formed and its text reads back", async () => {
    await exported("raw-xml");
    run("xmllint", ["--noout", output]);
    const xpath = (expression) => run("xmllint", ["--xpath", expression, output]).replace(/\n$/, "");
    assert.equal(xpath("count(/export/files/file)"), String(door.files.length));
    assert.equal(xpath("count(/export/commits/commit)"), String(door.commits.length));
    assert.equal(xpath("string(/export/project_name)"), "O'Brien & Co");
    const pseudos = door.contributors.map((_, i) => xpath(`string(/export/contributors/contributor[${i + 1}]/pseudo)`));
    assert.deepEqual(
      pseudos,
      door.contributors.map((c) => c.pseudo),
    );
    assert.ok(pseudos.includes('Zoë "Z" & Co'));
  });

  test("a JSON of several megabytes, written in slices, reads back whole", async () => {
    await openProject(app, folders.big, "Big", false);
    const text = await exported("raw-json");
    assert.ok(text.length > 2 * 1048576, `${text.length} characters`);
    const json = JSON.parse(text);
    assert.equal(json.files.length, BIG_FILES);
    const scanned = new Set(invoke("scan_directory", folders.big).map((f) => f.path));
    assert.ok(json.files.every((f) => scanned.has(f.path) && f.total === 4 && f.comment === 1));
  });

  test("a folder without git history exports empty git sheets", async () => {
    await openProject(app, folders.plain, "Plain", false);
    const csv = await exported("raw-csv");
    assert.match(csv, /\n\n### SHEET: Commits\ncommit_oid,[a-z_,]+\n\n### SHEET: Contributors\nkey,[a-z_,]+$/);
    await app.screenshot("export-plain-done");
  });
});

describe("an export that writes nothing", () => {
  test("a cancelled dialog writes nothing and logs nothing", async () => {
    const home = makeHome();
    const folder = join(home.root, "plain");
    writeFiles(folder, { "a.md": "# A\n" });
    const app = await startFrame({ home, dialogAnswer: "" });
    try {
      await seedProjects(app, [{ id: folder, name: "Plain", path: folder }]);
      await openProject(app, folder, "Plain", false);
      for (const id of ["raw-json", "raw-csv", "raw-sql", "raw-xml"]) {
        await chooseFormat(app, id);
        await waitFor(
          app.driver,
          async () => await (await element(app.driver, "export-button")).isEnabled(),
          "the export button enabled again",
        );
      }
      assert.deepEqual(exportLines(app), []);
      const written = (dir) =>
        readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
          e.isDirectory() ? written(join(dir, e.name)) : [e.name],
        );
      assert.deepEqual(written(folder), ["a.md"]);
    } finally {
      await app.quit();
    }
  });

  test("a failed write is reported with its error", async () => {
    const home = makeHome();
    const folder = join(home.root, "plain");
    writeFiles(folder, { "a.md": "# A\n" });
    const missing = join(home.root, "no-such-folder", "out.json");
    const app = await startFrame({ home, dialogAnswer: missing });
    try {
      await seedProjects(app, [{ id: folder, name: "Plain", path: folder }]);
      await openProject(app, folder, "Plain", false);
      const lines = await exportThroughMenu(app, "raw-json");
      assert.equal(lines.length, 1);
      assert.match(lines[0], /Export failed: .*fs\.write_text failed: No such file or directory/);
      assert.ok(!existsSync(missing));
    } finally {
      await app.quit();
    }
  });
});
