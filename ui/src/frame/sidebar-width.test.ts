import { describe, expect, it } from "vitest";
import {
  clampSidebarWidth,
  displayedSidebarWidth,
  isCompactWidth,
  readStoredSidebarWidth,
  SIDEBAR_WIDTH_KEY,
  sidebarWidthFromStored,
  writeStoredSidebarWidth,
} from "./sidebar-width";

describe("sidebar width", () => {
  it.each([
    { stored: "1000", width: 460 },
    { stored: "100", width: 220 },
    { stored: "300", width: 300 },
    { stored: "220", width: 220 },
    { stored: "460", width: 460 },
    { stored: "310.5", width: 310.5 },
    { stored: "abc", width: 256 },
    { stored: "", width: 256 },
    { stored: "0", width: 256 },
    { stored: "-50", width: 256 },
    { stored: "Infinity", width: 256 },
    { stored: null, width: 256 },
  ])("stored $stored opens at $width", ({ stored, width }) => {
    expect(sidebarWidthFromStored(stored)).toBe(width);
  });

  it.each([
    [0, 220],
    [219, 220],
    [333, 333],
    [461, 460],
  ])("a drag to %i px gives %i px", (drag, width) => {
    expect(clampSidebarWidth(drag)).toBe(width);
  });

  it("never shows more than 85% of the window", () => {
    expect(displayedSidebarWidth(460, 400)).toBe(340);
    expect(displayedSidebarWidth(256, 1600)).toBe(256);
  });

  it("reads and writes the local storage key, surviving a storage that throws", () => {
    const data = new Map<string, string>();
    const storage = {
      getItem: (k: string) => data.get(k) ?? null,
      setItem: (k: string, v: string) => void data.set(k, v),
    };
    writeStoredSidebarWidth(storage, 333);
    expect(data.get(SIDEBAR_WIDTH_KEY)).toBe("333");
    expect(readStoredSidebarWidth(storage)).toBe(333);
    const broken = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
    };
    expect(readStoredSidebarWidth(broken)).toBe(256);
    expect(() => writeStoredSidebarWidth(broken, 300)).not.toThrow();
  });

  it.each([
    [1023, true],
    [1024, false],
    [1600, false],
  ])("window %i px is compact: %s", (width, compact) => {
    expect(isCompactWidth(width)).toBe(compact);
  });
});
