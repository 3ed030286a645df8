// The HTML report's own style sheet. The PDF re-roots its "body" rules onto the
// off-screen box it lays the report out in.

/** The sections' rounded corners and shadow, which the PDF paints itself under the rasterised report. */
export const SECTION_SHADOW = { radius: 12, offsetY: 8, blur: 24, color: "rgba(15,23,42,.06)" };

const RULES: [selector: string, declarations: string][] = [
  [
    ":root",
    "--bgA:#eef5ff;--bgB:#ecfeff;--surface:#ffffff;--border:#dbe6f3;--title:#0b2042;--muted:#4b658d;--primary:#2563eb;--secondary:#0ea5e9;--accent:#14b8a6",
  ],
  ["*", "box-sizing:border-box"],
  [
    "body",
    'font-family:"Segoe UI",-apple-system,BlinkMacSystemFont,"Inter",Roboto,"Helvetica Neue",Arial,sans-serif;color:#0f172a;padding:28px;line-height:1.6;max-width:1200px;margin:0 auto;font-size:16px;' +
      "background:radial-gradient(circle at 0% 0%,rgba(37,99,235,.14),transparent 35%),radial-gradient(circle at 100% 0%,rgba(14,165,233,.12),transparent 35%),linear-gradient(180deg,var(--bgA),var(--bgB))",
  ],
  ["h1", "font-size:36px;margin:0 0 10px 0;color:var(--title);font-weight:700"],
  ["h2", "font-size:26px;margin:20px 0 16px 0;color:var(--title);font-weight:600;page-break-after:avoid"],
  ["h3", "font-size:18px;margin:16px 0 10px 0;color:#1f3a67;font-weight:600;page-break-after:avoid"],
  [
    "h4",
    "font-size:13px;margin:0 0 6px 0;color:var(--muted);letter-spacing:.7px;text-transform:uppercase;font-weight:600",
  ],
  [
    "section",
    "margin:24px 0;padding:24px;background:var(--surface);border:1px solid var(--border);" +
      `border-radius:${SECTION_SHADOW.radius}px;box-shadow:0 ${SECTION_SHADOW.offsetY}px ${SECTION_SHADOW.blur}px ${SECTION_SHADOW.color};page-break-inside:avoid`,
  ],
  [".cards", "display:grid;grid-template-columns:repeat(auto-fit,minmax(160px,1fr));gap:12px;margin:14px 0 16px 0"],
  [
    ".card",
    "background:linear-gradient(180deg,#ffffff 0%,#f5faff 100%);border:1px solid var(--border);border-radius:10px;padding:14px;text-align:center;page-break-inside:avoid",
  ],
  [".card:nth-child(4n+1)", "border-top:3px solid var(--primary)"],
  [".card:nth-child(4n+2)", "border-top:3px solid var(--secondary)"],
  [".card:nth-child(4n+3)", "border-top:3px solid var(--accent)"],
  [".card:nth-child(4n+4)", "border-top:3px solid #f59e0b"],
  [".card h4", "margin:0 0 6px 0"],
  [".card p", "margin:0;font-size:24px;font-weight:700;color:#0f172a"],
  [
    ".banner",
    "background:linear-gradient(135deg,#eff6ff 0%,#ecfeff 100%);border:1px solid #bfdbfe;border-left:4px solid var(--primary);border-radius:10px;padding:14px;margin-bottom:14px;page-break-inside:avoid",
  ],
  [".banner h3", "margin:0 0 6px 0;color:#1e3a8a;font-size:16px"],
  [".banner p", "margin:0;font-size:14px;color:#1e3a8a"],
  [".chart-grid", "display:grid;grid-template-columns:repeat(auto-fit,minmax(420px,1fr));gap:16px;margin:16px 0"],
  [
    ".chart-card",
    "background:linear-gradient(180deg,#ffffff 0%,#f8fbff 100%);border:1px solid var(--border);border-radius:10px;padding:12px;page-break-inside:avoid",
  ],
  [".chart-card svg", "display:block;max-width:100%;height:auto"],
  ["table", "width:100%;border-collapse:collapse;font-size:14px;margin:12px 0;page-break-inside:avoid"],
  ["th, td", "border-bottom:1px solid var(--border);padding:10px 12px;text-align:left"],
  ["th", "background:#eff6ff;font-weight:700;color:#1e3a8a;font-size:14px;page-break-inside:avoid"],
  ["tbody tr", "page-break-inside:auto"],
  ["tbody tr:nth-child(even)", "background:#fbfdff"],
  ["tbody td", "page-break-inside:avoid"],
  [".small", "color:#64748b;font-size:13px;margin:10px 0"],
];

const PRINT_RULES =
  "@media print{body{padding:0;background:#fff;font-size:16px}" +
  "section,.chart-card,.card,.banner,table{page-break-inside:avoid}" +
  "h2,h3{page-break-after:avoid}}";

export const REPORT_STYLES = [
  ...RULES.map(([selector, declarations]) => `${selector}{${declarations}}`),
  PRINT_RULES,
].join("\n");
