import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// Benchmarks run on demand (npm run bench); they print their figures and never fail on time.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) } },
  test: { include: ["bench/**/*.bench-run.{ts,tsx}"], environment: "jsdom", testTimeout: 120000 },
});
