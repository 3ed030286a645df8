// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { ContributorsView } from "./ContributorsView";
import { EvolutionView } from "./EvolutionView";

vi.mock("@/components/ui/chart", () => import("@/test/chart-stub"));

beforeAll(() => {
  // Charts are drawn once their box has a width.
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue({ width: 1000, height: 300 } as DOMRect);
});

afterEach(cleanup);

const text = (id: string) => screen.getByTestId(id).textContent;

describe("EvolutionView", () => {
  it.each([
    { state: { status: "idle" as const }, id: "evolution-no-git", message: "Git repository not detected" },
    { state: { status: "loading" as const }, id: "evolution-loading", message: "Loading evolution data..." },
    { state: { status: "error" as const, message: "boom" }, id: "evolution-error", message: "Error: boom" },
  ])("$state.status: $message", ({ state, id, message }) => {
    render(<EvolutionView state={state} lookups={undefined} />);
    expect(text(id)).toBe(message);
    expect(screen.queryByTestId("evolution-content")).toBeNull();
  });

  const rows = [
    {
      timestamp: 1,
      date: "2024-01-01",
      additions: 1200,
      deletions: 0,
      total_loc: 1000,
      loc_by_language: { Go: 900, Rust: 100 },
    },
    {
      timestamp: 2,
      date: "2024-01-02",
      additions: 30,
      deletions: 5,
      total_loc: 1025,
      loc_by_language: { Go: 925, Rust: 100 },
    },
    {
      timestamp: 3,
      date: "2024-01-10",
      additions: 7,
      deletions: 400,
      total_loc: 632,
      loc_by_language: { Go: 532, Rust: 100 },
    },
  ];

  it("shows the eight stat cards and both charts", () => {
    render(<EvolutionView state={{ status: "ready", data: rows }} lookups={undefined} />);
    expect(
      [
        "snapshots",
        "activity",
        "age",
        "cumulated",
        "peak-loc",
        "biggest-bump",
        "longest-streak",
        "longest-inactivity",
      ].map((id) => text(`stat-${id}-value`)),
    ).toEqual(["3", "2 weeks", "9", "+1,237/-405", "1,025", "+1,200", "2", "7"]);
    expect(text("stat-activity-detail")).toBe("3 days");
    expect(screen.getByTestId("stat-age").textContent).toContain("days between first and latest commit");
    expect(screen.getByTestId("stat-longest-streak").textContent).toContain("consecutive active days");
    expect(screen.getByTestId("stat-longest-inactivity").textContent).toContain("days without commits");
    expect(screen.getByTestId("loc-chart").dataset).toMatchObject({
      series: JSON.stringify(["line", "line"]),
      languages: "2",
    });
    expect(screen.getByTestId("diff-chart").dataset.rows).toBe("2");
  });

  it("switches the time scale and the diff mode", () => {
    render(<EvolutionView state={{ status: "ready", data: rows }} lookups={undefined} />);
    const pressed = (id: string) => screen.getByTestId(id).getAttribute("aria-pressed");
    expect([screen.getByTestId("loc-chart").dataset.scale, pressed("loc-scale-snapshots")]).toEqual([
      "snapshots",
      "true",
    ]);
    fireEvent.click(screen.getByText("Time (compressed)"));
    expect([screen.getByTestId("loc-chart").dataset.scale, pressed("loc-scale-time")]).toEqual(["time", "true"]);

    expect(text("diff-title")).toBe("Weekly Additions / Deletions");
    fireEvent.click(screen.getByText("Daily"));
    expect(text("diff-title")).toBe("Daily Additions / Deletions");
    expect(screen.getByTestId("diff-chart").dataset).toMatchObject({
      mode: "daily",
      rows: "3",
      rangeSelector: "false",
    });
  });

  it("an empty history shows zeros and the empty charts", () => {
    render(<EvolutionView state={{ status: "ready", data: [] }} lookups={undefined} />);
    expect(text("stat-snapshots-value")).toBe("0");
    expect(text("loc-chart-empty")).toBe("No evolution data");
    expect(text("diff-chart-empty")).toBe("No weekly diff data");
    fireEvent.click(screen.getByText("Daily"));
    expect(text("diff-chart-empty")).toBe("No daily diff data");
  });
});

describe("ContributorsView", () => {
  const person = (pseudo: string, fields: Record<string, unknown>) => ({
    key: pseudo.toLowerCase(),
    pseudo,
    name: `${pseudo} Full`,
    email: "",
    commits: 1,
    commit_percentage: 25,
    lines: 0,
    line_percentage: 0,
    lines_per_commit: 0,
    first_commit_date: "2024-01-01",
    last_commit_date: "2024-01-01",
    ...fields,
  });
  const ada = person("Ada", {
    email: "ada@example.com",
    commits: 3,
    commit_percentage: 75,
    lines: 1234.4,
    line_percentage: 25.04,
    lines_per_commit: 411.46,
    last_commit_date: "2024-06-30",
  });
  const bob = person("Bob", {
    commits: 1,
    commit_percentage: 25,
    lines: 3703,
    line_percentage: 74.96,
    lines_per_commit: 3703,
  });

  it.each([
    { state: { status: "idle" as const }, id: "contributors-no-git", message: "Git repository not detected" },
    { state: { status: "loading" as const }, id: "contributors-loading", message: "Loading contributors data..." },
    {
      state: { status: "error" as const, message: "Contributors analysis took too long. Please try again." },
      id: "contributors-error",
      message: "Error: Contributors analysis took too long. Please try again.",
    },
    {
      state: { status: "ready" as const, data: null },
      id: "contributors-too-few",
      message: "At least two contributors are required",
    },
    {
      state: { status: "ready" as const, data: { total_commits: 3, total_lines: 9, contributors: [ada] } },
      id: "contributors-too-few",
      message: "At least two contributors are required",
    },
  ])("$id: $message", ({ state, id, message }) => {
    render(<ContributorsView state={state} />);
    expect(text(id)).toBe(message);
  });

  it("shows every contributor in the table but no ring when no one has a positive line count", () => {
    const carl = person("Carl", { lines: -40 });
    render(
      <ContributorsView
        state={{
          status: "ready",
          data: {
            total_commits: 4,
            total_lines: -40,
            contributors: [ada, bob, carl].map((c) => ({ ...c, lines: Math.min(0, c.lines) })),
          },
        }}
      />,
    );
    expect(text("contributors-ring-empty")).toBe("No line attribution data");
    expect(screen.getAllByTestId("contributor-row")).toHaveLength(3);
  });

  it("shows the main contributor, the ring and the table in rank order", () => {
    render(
      <ContributorsView
        state={{ status: "ready", data: { total_commits: 4, total_lines: 4937, contributors: [ada, bob] } }}
      />,
    );
    expect(text("main-contributor-pseudo")).toBe("Bob");
    expect(text("main-contributor-name")).toBe("Bob Full");
    expect(text("main-contributor-email")).toBe("No public email");
    expect(screen.getByTestId("main-contributor").textContent).toContain("Main Contributor");
    expect(
      ["commits", "lines", "timeline"].map((id) => [
        text(`main-contributor-${id}-value`),
        text(`main-contributor-${id}-detail`),
      ]),
    ).toEqual([
      ["1", "25.0% of project"],
      ["3,703", "75.0% of project"],
      ["2024-01-01 -> 2024-01-01", "Git author identity"],
    ]);
    expect(screen.getByTestId("contributors-ring").dataset.slices).toBe("2");
    const rows = screen
      .getAllByTestId("contributor-row")
      .map((row) =>
        ["pseudo", "identity", "commits", "lines", "lines-per-commit"].map(
          (id) => within(row).getByTestId(`contributor-${id}`).textContent,
        ),
      );
    expect(rows).toEqual([
      ["Bob", "Bob Full", "1", "3,703", "3703.0"],
      ["Ada", "ada@example.com", "3", "1,234", "411.5"],
    ]);
  });
});

describe("loading progress", () => {
  const progress = { call: "c", phase: "commits", done: 2345, total: 9083 };
  it.each([
    {
      name: "evolution",
      view: () => <EvolutionView state={{ status: "loading" }} lookups={undefined} progress={progress} />,
      message: "Loading evolution data...",
    },
    {
      name: "contributors",
      view: () => <ContributorsView state={{ status: "loading" }} progress={progress} />,
      message: "Loading contributors data...",
    },
  ])("$name keeps its text and adds the bar with the commits done", ({ name, view, message }) => {
    render(view());
    expect(screen.getByText(message)).toBeTruthy();
    expect(text(`${name}-progress-label`)).toBe("2,345 / 9,083 commits");
    const bar = within(screen.getByTestId(`${name}-progress`)).getByRole("progressbar");
    expect(bar.getAttribute("aria-valuenow")).toBe("26");
    expect((bar.firstElementChild as HTMLElement).style.width).toBe(`${(2345 / 9083) * 100}%`);
  });

  it("an unknown total gives an indeterminate bar with the count", () => {
    render(
      <EvolutionView
        state={{ status: "loading" }}
        lookups={undefined}
        progress={{ call: "c", phase: "files", done: 12034, total: null }}
      />,
    );
    expect(text("evolution-progress-label")).toBe("12,034 files");
    expect(screen.getByRole("progressbar").getAttribute("aria-valuenow")).toBeNull();
  });
});
