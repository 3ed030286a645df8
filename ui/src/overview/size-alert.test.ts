import { describe, expect, it } from "vitest";
import type { Category } from "@/core/languages";
import { sizeAlert } from "./size-alert";

describe("sizeAlert", () => {
  it.each<[Category, number, string | null]>([
    ["code", 501, "high Code file > 500 lines"],
    ["code", 500, null],
    ["code", 20, null],
    ["code", 19, "low Code file < 20 lines"],
    ["code", 0, "low Code file < 20 lines"],
    ["config", 1001, "high Config file > 1000 lines"],
    ["config", 1000, null],
    ["config", 5, null],
    ["doc", 1501, "high Doc file > 1500 lines"],
    ["doc", 1500, null],
    ["doc", 3, null],
  ])("%s file of %d lines → %s", (category, total, expected) => {
    const alert = sizeAlert(category, total);
    expect(alert && `${alert.level} ${alert.label}`).toBe(expected);
  });
});
