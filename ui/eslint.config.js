// The linter of the front end: TypeScript's and React's rules, and the layers of
// src/ as import rules. From the bottom: core (data access, figures, tables,
// state) imports nothing above it; components/ui may import core; a feature
// (frame, overview, history, home, export) imports core and components/ui but
// never another feature; app/ composes them all. src/test holds test helpers.
// No import circle anywhere.
import js from "@eslint/js";
import { createTypeScriptImportResolver } from "eslint-import-resolver-typescript";
import { importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const FEATURES = ["frame", "overview", "history", "home", "export"];
const folder = (name) => `./src/${name}`;

/** Which folders a folder may not import from. */
const LAYER_ZONES = [
  ...FEATURES.map((feature) => ({
    target: folder(feature),
    from: [...FEATURES.filter((other) => other !== feature).map(folder), folder("app")],
    message: "A feature imports only core/ and components/ui/; what two features share belongs in core/.",
  })),
  {
    target: folder("components"),
    from: [...FEATURES.map(folder), folder("app")],
    message: "components/ui/ holds presentational pieces over core/ only.",
  },
  {
    target: folder("core"),
    from: [...FEATURES.map(folder), folder("app"), folder("components")],
    message: "core/ is the ground floor: it imports nothing above it.",
  },
  // Inside core, from the bottom: its own modules (bridge, cache, utilities), then
  // figures and the tables over them, and the queries with the state over those.
  {
    target: "./src/core/*.{ts,tsx}",
    from: ["figures", "tables", "queries", "state"].map((name) => folder(`core/${name}`)),
    message: "core/'s own modules stand below its sub-folders.",
  },
  {
    target: folder("core/figures"),
    from: ["tables", "queries", "state"].map((name) => folder(`core/${name}`)),
    message: "Figures are pure computations over core/'s own modules.",
  },
  {
    target: folder("core/tables"),
    from: ["queries", "state"].map((name) => folder(`core/${name}`)),
    message: "Column lists stand on the figures and core/'s own modules.",
  },
  {
    target: folder("core/queries"),
    from: [folder("core/state"), folder("core/tables")],
    message: "Queries read data; the state is built over them.",
  },
  {
    target: folder("test"),
    from: [...FEATURES.map(folder), folder("app")],
    message: "Test helpers stand on core/ and components/ui/ only.",
  },
];

export default tseslint.config(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  reactHooks.configs.flat.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "import-x": importX },
    settings: {
      // The import rules read TypeScript modules only with these (no-cycle sees no module otherwise).
      "import-x/extensions": importX.flatConfigs.typescript.settings["import-x/extensions"],
      "import-x/parsers": importX.flatConfigs.typescript.settings["import-x/parsers"],
      "import-x/resolver-next": [createTypeScriptImportResolver({ project: "./tsconfig.json" })],
    },
    rules: {
      "import-x/no-cycle": "error",
      "import-x/no-restricted-paths": ["error", { zones: LAYER_ZONES }],
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
  {
    // Tests read into chart options and answers of any shape.
    files: ["**/*.test.{ts,tsx}"],
    rules: { "@typescript-eslint/no-explicit-any": "off" },
  },
  {
    files: ["**/*.{js,mjs}"],
    languageOptions: { globals: { ...globals.node } },
  },
);
