// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { loadLanguageLookups, resetLanguageCatalogForTests } from "@/core/languages";
import { useLanguageLookups } from "./language-catalog-query";

describe("useLanguageLookups", () => {
  it("is undefined until the catalog arrives; a later screen has it from its first render", async () => {
    resetLanguageCatalogForTests();
    let release: (catalog: unknown[]) => void = () => {};
    void loadLanguageLookups(() => new Promise((resolve) => (release = resolve as never)));
    const first = renderHook(() => useLanguageLookups());
    expect(first.result.current).toBeUndefined();
    await act(async () => release([{ name: "Go", color: "#00ADD8", category: "code" }]));
    expect(first.result.current?.languageColors.get("Go")).toBe("#00ADD8");

    const renders: unknown[] = [];
    renderHook(() => renders.push(useLanguageLookups()));
    expect(renders[0]).toBe(first.result.current);
    resetLanguageCatalogForTests();
  });
});
