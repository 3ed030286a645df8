import { describe, expect, it } from "vitest";
import { csvField, rawCsv } from "./raw-csv";
import { rawJson } from "./raw-json";
import { rawSql, sqlText } from "./raw-sql";
import { escapeXmlText as xmlText } from "./escape";
import { rawXml } from "./raw-xml";
import { awkwardModel, plainModel } from "./test-model";
import type { ExportModel } from "./model";

const textOf = (write: (model: ExportModel) => Iterable<string>, model: ExportModel) => [...write(model)].join("");

describe("a project without git history", () => {
  const model = plainModel();

  it("JSON has the keys in order, two-space indentation and empty commit and contributor arrays", () => {
    expect(textOf(rawJson, model)).toBe(
      [
        "{",
        '  "generated_at": "2024-05-06T12:34:56.789Z",',
        '  "project_name": "Plain",',
        '  "project_path": "/p",',
        '  "files": [',
        "    {",
        '      "path": "/p/run.sh",',
        '      "language": "Shell",',
        '      "total": 9,',
        '      "blank": 0,',
        '      "comment": 3,',
        '      "code": 6',
        "    }",
        "  ],",
        '  "commits": [],',
        '  "contributors": []',
        "}",
      ].join("\n"),
    );
  });

  it("CSV has header-only commit and contributor sheets and no final line feed", () => {
    expect(textOf(rawCsv, model)).toBe(
      [
        "### SHEET: Files",
        "path,language,total,blank,comment,code",
        "/p/run.sh,Shell,9,0,3,6",
        "",
        "### SHEET: Commits",
        "commit_oid,timestamp,date,additions,deletions,total_loc,loc_by_language",
        "",
        "### SHEET: Contributors",
        "key,pseudo,name,email,commits,commit_percentage,lines,line_percentage,lines_per_commit,first_commit_date,last_commit_date",
      ].join("\n"),
    );
  });

  it("SQL creates the three tables, inserting only the files", () => {
    expect(textOf(rawSql, model)).toBe(
      [
        "-- Tallyra raw export",
        "-- Generated at 2024-05-06T12:34:56.789Z",
        "",
        "DROP TABLE IF EXISTS files;",
        "CREATE TABLE files (",
        "  path TEXT NOT NULL,",
        "  language TEXT NOT NULL,",
        "  total INTEGER NOT NULL,",
        "  blank INTEGER NOT NULL,",
        "  comment INTEGER NOT NULL,",
        "  code INTEGER NOT NULL",
        ");",
        "INSERT INTO files(path, language, total, blank, comment, code) VALUES ('/p/run.sh', 'Shell', 9, 0, 3, 6);",
        "",
        "DROP TABLE IF EXISTS commits;",
        "CREATE TABLE commits (",
        "  commit_oid TEXT NOT NULL,",
        "  timestamp BIGINT NOT NULL,",
        "  date TEXT NOT NULL,",
        "  additions INTEGER NOT NULL,",
        "  deletions INTEGER NOT NULL,",
        "  total_loc BIGINT NOT NULL,",
        "  loc_by_language TEXT NOT NULL",
        ");",
        "",
        "DROP TABLE IF EXISTS contributors;",
        "CREATE TABLE contributors (",
        "  key TEXT NOT NULL,",
        "  pseudo TEXT NOT NULL,",
        "  name TEXT NOT NULL,",
        "  email TEXT NOT NULL,",
        "  commits BIGINT NOT NULL,",
        "  commit_percentage REAL NOT NULL,",
        "  lines BIGINT NOT NULL,",
        "  line_percentage REAL NOT NULL,",
        "  lines_per_commit REAL NOT NULL,",
        "  first_commit_date TEXT NOT NULL,",
        "  last_commit_date TEXT NOT NULL",
        ");",
      ].join("\n"),
    );
  });

  it("XML is the declaration and one line with empty commits and contributors", () => {
    expect(textOf(rawXml, model)).toBe(
      '<?xml version="1.0" encoding="UTF-8"?>\n' +
        "<export><generated_at>2024-05-06T12:34:56.789Z</generated_at><project_name>Plain</project_name>" +
        "<project_path>/p</project_path><files><file><path>/p/run.sh</path><language>Shell</language>" +
        "<total>9</total><blank>0</blank><comment>3</comment><code>6</code></file></files>" +
        "<commits></commits><contributors></contributors></export>",
    );
  });
});

describe("awkward text", () => {
  const model = awkwardModel();
  const csv = textOf(rawCsv, model);
  const sql = textOf(rawSql, model);
  const xml = textOf(rawXml, model);
  const json = textOf(rawJson, model);

  it("a contributor named O'Brien", () => {
    expect(sql).toContain("'O''Brien'");
    expect(xml).toContain("<pseudo>O&apos;Brien</pseudo>");
    expect(csv).toContain(",O'Brien,");
  });

  it("CSV quotes a path with a comma or a quotation mark, and only those", () => {
    expect(csv).toContain('\n"/w/app, v2/main.go",Go,30,6,4,20\n');
    expect(csv).toContain('\n"/w/app/say ""hi"".go",Go,12,2,0,10\n');
    expect(csv).toContain("\n/w/app/a&b <c> 'd'.md,Markdown,8,1,0,7\n");
    expect(csv).toContain("\n/w/app/naïve/日本.cpp,C++,5,0,1,4\n");
  });

  it("CSV writes a two-language map as one quoted cell with doubled quotes, an empty map as {}", () => {
    expect(csv).toContain(',120,0,100,"{""Go"":60,""C++"":40}"\n');
    expect(csv).toContain(",-1,1969-12-31,3,25,78,{}\n");
  });

  it("SQL and XML write the map as compact JSON text", () => {
    expect(sql).toContain(', 100, \'{"Go":60,"C++":40}\');');
    expect(xml).toContain("<loc_by_language>{&quot;Go&quot;:60,&quot;C++&quot;:40}</loc_by_language>");
  });

  it("numbers keep their full precision", () => {
    for (const text of [csv, sql, xml, json]) {
      expect(text).toContain("66.66666666666667");
      expect(text).toContain("33.333333333333336");
    }
  });

  it("XML stays on one line apart from line breaks inside text", () => {
    const [declaration, ...body] = xml.split("\n");
    expect(declaration).toBe('<?xml version="1.0" encoding="UTF-8"?>');
    expect(body).toHaveLength(3); // the path and the pseudo each hold one line feed
  });
});

describe("text escapes", () => {
  it.each([
    ["plain", "plain"],
    ["a,b", '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ["two\nlines", '"two\nlines"'],
    ["carriage\rreturn", '"carriage\rreturn"'],
    ["", ""],
  ])("CSV field %j", (text, field) => {
    expect(csvField(text)).toBe(field);
  });

  it.each([
    ["O'Brien", "'O''Brien'"],
    ["''", "''''''"],
    ["", "''"],
    ["a\0b", "'a' || char(0) || 'b'"],
    ["\0", "'' || char(0) || ''"],
    ["crlf\r\nlone\r", "'crlf' || char(13) || '\nlone\r'"],
  ])("SQL text %j", (text, literal) => {
    expect(sqlText(text)).toBe(literal);
  });

  it.each([
    ["&<>\"'", "&amp;&lt;&gt;&quot;&apos;"],
    ["&amp;", "&amp;amp;"],
    ["tab\tand\nline", "tab\tand\nline"],
    ["cr\r\n", "cr&#13;\n"],
    ["bell\u0007 nul\u0000 ff\u000c", "bell\uFFFD nul\uFFFD ff\uFFFD"],
    ["\uFFFE\uFFFF", "\uFFFD\uFFFD"],
    ["emoji 😀 lone \uD800 \uDC00", "emoji 😀 lone \uFFFD \uFFFD"],
    ["naïve 日本", "naïve 日本"],
  ])("XML text %j", (text, content) => {
    expect(xmlText(text)).toBe(content);
  });
});
