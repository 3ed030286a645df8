// Small timing helpers for the on-demand benchmarks: median of several runs after a warm-up.

export function measure(run: () => unknown, runs = 7): number {
  run();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[times.length >> 1];
}

export async function measureAsync(run: () => Promise<unknown>, runs = 5): Promise<number> {
  await run();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[times.length >> 1];
}

export interface Row {
  name: string;
  ms: number;
  reference: number;
  budget?: number;
}

export function printRows(title: string, rows: Row[]): void {
  const lines = [
    `\n${title}`,
    `${"case".padEnd(52)} ${"ms".padStart(9)} ${"× ref".padStart(8)} ${"budget".padStart(10)}`,
  ];
  for (const row of rows) {
    const budget = row.budget === undefined ? "" : `${row.ms <= row.budget ? "ok" : "OVER"} ${row.budget}`;
    lines.push(
      `${row.name.padEnd(52)} ${row.ms.toFixed(1).padStart(9)} ${(row.ms / row.reference).toFixed(2).padStart(8)} ${budget.padStart(10)}`,
    );
  }
  console.log(lines.join("\n"));
}
