import { describe, expect, it } from "vitest";
import { collectChunks, type CollectOptions } from "./chunked-text";

const collectText = async (pieces: string | Iterable<string>, options?: CollectOptions) =>
  (await collectChunks(pieces, options)).join("");

function* pieces(count: number, onPiece: (i: number) => void = () => {}) {
  for (let i = 0; i < count; i++) {
    onPiece(i);
    yield `${i},`;
  }
}

describe("collectChunks", () => {
  it("joins the pieces in order; a string is one piece", async () => {
    await expect(collectText(pieces(1000))).resolves.toBe(Array.from({ length: 1000 }, (_, i) => `${i},`).join(""));
    await expect(collectText("whole")).resolves.toBe("whole");
    await expect(collectText([])).resolves.toBe("");
  });

  it("gives the page a turn whenever a slice has run its time, and only then", async () => {
    let clock = 0;
    const pausedAt: number[] = [];
    const text = await collectText(
      pieces(1000, () => (clock += 0.1)),
      { sliceMs: 12, now: () => clock, pause: async () => void pausedAt.push(clock) },
    );
    expect(text.startsWith("0,1,2,")).toBe(true);
    // 100 ms of work in slices of at least 12 ms, checked every 64 pieces (6.4 ms).
    expect(pausedAt.length).toBe(7);
    for (let i = 1; i < pausedAt.length; i++) expect(pausedAt[i] - pausedAt[i - 1]).toBeGreaterThanOrEqual(12);
  });

  it("joins the pieces into chunks from the chunk length on, never the whole text at once", async () => {
    await expect(collectChunks(pieces(13), { chunkChars: 8 })).resolves.toEqual([
      "0,1,2,3,",
      "4,5,6,7,",
      "8,9,10,11,",
      "12,",
    ]);
    await expect(collectChunks(["abcdefghij", "k"], { chunkChars: 4 })).resolves.toEqual(["abcdefghij", "k"]);
    await expect(collectChunks([], { chunkChars: 4 })).resolves.toEqual([]);
    await expect(collectChunks("whole", { chunkChars: 2 })).resolves.toEqual(["whole"]);
  });

  it.each([
    { name: "pieces in slices", pieces: (count: number) => pieces(count), turns: 7 },
    { name: "one string", pieces: () => "whole", turns: 0 },
    { name: "no pieces", pieces: () => [], turns: 0 },
  ])("tells the characters gathered before each turn of the page and at the end: $name", async (c) => {
    // Each piece takes 0.1 ms and counts its characters as it is made.
    let clock = 0;
    let made = 0;
    const source = c.pieces(1000);
    const counted =
      typeof source === "string"
        ? source
        : (function* () {
            for (const piece of source) {
              clock += 0.1;
              made += piece.length;
              yield piece;
            }
          })();
    const heard: number[] = [];
    const madeAtTurns: number[] = [];
    const text = await collectText(counted, {
      sliceMs: 12,
      now: () => clock,
      pause: async () => void madeAtTurns.push(made),
      onProgress: (characters) => heard.push(characters),
    });
    expect(madeAtTurns).toHaveLength(c.turns);
    expect(heard).toEqual([...madeAtTurns, text.length]);
  });
});
