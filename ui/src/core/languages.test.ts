import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  buildLookups,
  categoryOf,
  FALLBACK_PALETTE,
  hashColor,
  languageColor,
  loadLanguageLookups,
  resetLanguageCatalogForTests,
  textHash,
} from "./languages";

describe("hashColor", () => {
  it.each([
    { text: "", expected: "#3B82F6" },
    // "a" = 97 → 97 mod 10 = 7
    { text: "a", expected: FALLBACK_PALETTE[7] },
    // "ab" = 97*31+98 = 3105 → 5
    { text: "ab", expected: FALLBACK_PALETTE[5] },
  ])("$text → $expected", ({ text, expected }) => {
    expect(hashColor(text)).toBe(expected);
  });

  it("wraps modulo 2^32 like unsigned 32-bit arithmetic", () => {
    const text = "a fairly long language name that overflows";
    let h = 0n;
    for (const unit of Array.from(text, (c) => BigInt(c.charCodeAt(0)))) h = (h * 31n + unit) % 2n ** 32n;
    expect(textHash(text)).toBe(Number(h));
    expect(hashColor(text)).toBe(FALLBACK_PALETTE[Number(h % 10n)]);
  });

  it("hashes UTF-16 code units and is stable", () => {
    expect(textHash("😀")).toBe((0xd83d * 31 + 0xde00) >>> 0);
    expect(hashColor("Rust")).toBe(hashColor("Rust"));
  });

  it("uses a given palette", () => {
    expect(hashColor("", ["#000", "#111"])).toBe("#000");
    expect(hashColor("a", ["#000", "#111"])).toBe("#111");
  });
});

describe("language lookups", () => {
  const lookups = buildLookups([
    { name: "Rust", color: "#dea584", category: "code" },
    { name: "YAML", color: "#cb171e", category: "config" },
    { name: "Markdown", category: "doc" },
    { name: "Odd", color: "", category: "data" },
    { color: "#fff", category: "code" },
  ]);

  it.each([
    { name: "Rust", color: "#dea584", category: "code" },
    { name: "YAML", color: "#cb171e", category: "config" },
    { name: "Markdown", color: hashColor("Markdown"), category: "doc" },
    { name: "Odd", color: hashColor("Odd"), category: "doc" },
    { name: "Missing", color: hashColor("Missing"), category: "doc" },
  ])("$name", ({ name, color, category }) => {
    expect(languageColor(lookups, name)).toBe(color);
    expect(categoryOf(lookups, name)).toBe(category);
  });
});

describe("loadLanguageLookups", () => {
  beforeEach(() => resetLanguageCatalogForTests());

  it("requests the catalog once and shares the answer", async () => {
    let release: (v: unknown[]) => void = () => {};
    const fetch = vi.fn(() => new Promise<unknown[]>((resolve) => (release = resolve)));
    const first = loadLanguageLookups(fetch as never);
    const second = loadLanguageLookups(fetch as never);
    release([{ name: "Go", color: "#00ADD8", category: "code" }]);
    const [a, b] = await Promise.all([first, second]);
    expect(a).toBe(b);
    expect(languageColor(await loadLanguageLookups(fetch as never), "Go")).toBe("#00ADD8");
    expect(fetch).toHaveBeenCalledTimes(1);
  });

  it("a failed request counts as an empty catalog and is not retried", async () => {
    const fetch = vi.fn(() => Promise.reject(new Error("down")));
    const lookups = await loadLanguageLookups(fetch);
    expect(lookups.languageColors.size).toBe(0);
    await loadLanguageLookups(fetch);
    expect(fetch).toHaveBeenCalledTimes(1);
  });
});
