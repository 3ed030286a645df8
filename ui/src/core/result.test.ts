import { afterEach, describe, expect, it, vi } from "vitest";
import { attempt } from "./result";

describe("attempt", () => {
  afterEach(() => vi.restoreAllMocks());

  it("passes a success on with its value and logs nothing", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(await attempt("Failed to save:", async () => 42)).toEqual({ ok: true, value: 42 });
    expect(log).not.toHaveBeenCalled();
  });

  it.each([
    ["an Error", new Error("Failed to write storage: full"), "Failed to write storage: full"],
    ["a native message string", "project.id required", "project.id required"],
    ["anything else", 17, "Unknown error"],
  ])("logs the fixed prefix with %s and fails with its message", async (_kind, reason, message) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(await attempt("Failed to rename project:", () => Promise.reject(reason))).toEqual({
      ok: false,
      error: message,
    });
    expect(log.mock.calls).toEqual([["Failed to rename project:", reason]]);
  });
});
