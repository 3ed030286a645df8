import { describe, expect, it } from "vitest";
import { compactJson, prettyJson } from "./json-text";
import { rawNumber } from "./numbers";

describe("rawNumber", () => {
  it.each([
    [0, "0"],
    [-0, "0"],
    [42, "42"],
    [-7, "-7"],
    [-2.5, "-2.5"],
    [0.1 + 0.2, "0.30000000000000004"],
    [100 / 3, "33.333333333333336"],
    [1e21, "1e21"],
    [-1.5e300, "-1.5e300"],
    [1e-7, "1e-7"],
    [2 ** 53, "9007199254740992"],
    [Number.NaN, "0"],
    [Infinity, "0"],
    [undefined, "0"],
    ["12", "0"],
  ])("%s is written %s", (value, text) => {
    expect(rawNumber(value)).toBe(text);
  });

  it("reads back as the same double", () => {
    for (const value of [0.1 + 0.2, 1e21, 123456.789e-20, -1 / 3, 5e-324, Number.MAX_VALUE]) {
      expect(Number(rawNumber(value))).toBe(value);
    }
  });
});

describe("JSON text", () => {
  const values: [string, unknown][] = [
    ["scalars", [1, -2.5, 'a"b\\c\n\u0001', true, false, null]],
    ["nested", { a: { b: [1, { c: [] }], d: {} }, e: [] }],
    ["left-out values", { a: undefined, b: () => 1, c: [undefined, Number.NaN], d: Symbol("s") }],
    ["key order", { z: 1, a: 2, ü: { y: 1, b: 2 } }],
    ["empty", []],
  ];

  it.each(values)("compact and pretty text of %s are JSON.stringify's", (_, value) => {
    expect(compactJson(value)).toBe(JSON.stringify(value));
    expect(prettyJson(value)).toBe(JSON.stringify(value, null, 2));
  });

  it("writes numbers in the raw form", () => {
    expect(compactJson({ big: 1e21, small: 1e-7 })).toBe('{"big":1e21,"small":1e-7}');
    expect(prettyJson([1e21], "  ")).toBe("[\n    1e21\n  ]");
  });
});
