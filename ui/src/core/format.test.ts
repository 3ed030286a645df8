import { describe, expect, it } from "vitest";
import {
  formatGrouped,
  formatOneDecimal,
  formatOneDecimalGrouped,
  formatPercent,
  formatWhole,
  formatWholeNonNegative,
} from "./format";

describe("number formats", () => {
  it.each([
    { format: formatGrouped, value: 1234567, expected: "1,234,567" },
    { format: formatGrouped, value: 1234.56789, expected: "1,234.568" },
    { format: formatGrouped, value: 0.5, expected: "0.5" },
    { format: formatGrouped, value: 42, expected: "42" },
    { format: formatWhole, value: 1234.5, expected: "1,235" },
    { format: formatWhole, value: -0.4, expected: "0" },
    { format: formatWholeNonNegative, value: -12.7, expected: "0" },
    { format: formatWholeNonNegative, value: 9999.6, expected: "10,000" },
    { format: formatOneDecimalGrouped, value: 1234.5, expected: "1,234.5" },
    { format: formatOneDecimalGrouped, value: 3, expected: "3.0" },
    { format: formatOneDecimal, value: 1234.5, expected: "1234.5" },
    { format: formatOneDecimal, value: 3, expected: "3.0" },
    { format: formatPercent, value: 12.5, expected: "12.5%" },
    { format: formatPercent, value: 100, expected: "100.0%" },
  ])("$format.name($value) → $expected", ({ format, value, expected }) => {
    expect(format(value)).toBe(expected);
  });
});
