// Serves the built page (dist/) with an in-memory native side behind the browser-mode
// HTTP door, so the page can be looked at without the native program:
//   npm run build && node tools/mock-server.mjs [PORT] [PROJECT_COUNT]   then open http://127.0.0.1:PORT/?token=dev
// It answers the commands from made-up data; nothing touches the disk.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("../dist/", import.meta.url));
const port = Number(process.argv[2] ?? 5199);
const projectCount = Number(process.argv[3] ?? 4);
const TOKEN = "dev";

const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

const store = {
  projects: Array.from({ length: projectCount }, (_, i) => `project-${i + 1}`).map((name) => ({
    id: `/home/dev/${name}`,
    name,
    path: `/home/dev/${name}`,
  })),
  settings: { excluded_expressions: ["node_modules", "*.lock"], follow_symlinks: false },
};

function scan(path) {
  const languages = [
    ["TypeScript", 240],
    ["C++", 180],
    ["Markdown", 40],
    ["JSON", 25],
  ];
  return languages.flatMap(([language, count], l) =>
    Array.from({ length: count }, (_, i) => ({
      language,
      lines: 20 + ((i * 37 + l * 11) % 400),
      comments: i % 13,
      blank: i % 17,
      path: `${path}/src/${language}/${i}`,
    })),
  );
}

const commands = {
  scan_directory: ({ path }) => scan(path),
  get_loc_diff: () => ({ "2024-01-01": [120, 30] }),
  get_all_languages: () => [],
  get_commit_activity: () => [],
  get_contributor_count: () => 3,
  get_contributors_dashboard_data: () => ({}),
  load_projects: () => store.projects,
  upsert_project: ({ project }) => {
    const i = store.projects.findIndex((p) => p.id === project.id);
    if (i >= 0) store.projects[i] = project;
    else store.projects.push(project);
    return null;
  },
  set_projects_order: ({ projects }) => ((store.projects = projects), null),
  delete_project: ({ id }) => ((store.projects = store.projects.filter((p) => p.id !== id)), null),
  auto_scan_projects: () => store.projects,
  load_home_hq_cache: () => null,
  save_home_hq_cache: () => null,
  get_scan_settings: () => store.settings,
  update_scan_settings: ({ settings }) => ((store.settings = settings), null),
};

function readBody(request) {
  return new Promise((resolve) => {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => resolve(body));
  });
}

createServer(async (request, response) => {
  const url = new URL(request.url, `http://${request.headers.host}`);
  if (request.method === "POST" && url.pathname.startsWith("/api/")) {
    if (request.headers["x-tallyra-token"] !== TOKEN) return response.writeHead(401).end();
    const message = JSON.parse(await readBody(request));
    const body = url.pathname === "/api/invoke" ? commands[message.command] : undefined;
    if (!body)
      return response
        .writeHead(422)
        .end(JSON.stringify({ error: `command ${message.command ?? message.op} not found` }));
    return response
      .writeHead(200, { "Content-Type": "application/json" })
      .end(JSON.stringify(body(message.args ?? {}) ?? null));
  }
  const file = normalize(join(root, url.pathname === "/" ? "index.html" : url.pathname));
  if (!file.startsWith(root)) return response.writeHead(403).end();
  try {
    const data = await readFile(file);
    response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" }).end(data);
  } catch {
    response.writeHead(404).end();
  }
}).listen(port, "127.0.0.1", () => console.log(`http://127.0.0.1:${port}/?token=${TOKEN}`));
