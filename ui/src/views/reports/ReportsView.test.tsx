import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AllTimeStats, Project, TimeEntry } from "../../api/types";
import { entryWindow } from "../../store/entryWindow";
import { useStore } from "../../store/store";
import { deferred, installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { ReportsView } from "./ReportsView";
import { resetToasts, useToasts } from "../../store/toasts";

// The real charts, with a count of their renders.
const drawn = vi.hoisted(() => ({ year: 0, ring: 0 }));
vi.mock("../../charts/YearHeatmap", async (real) => {
  const m = await real<typeof import("../../charts/YearHeatmap")>();
  return { YearHeatmap: (p: Parameters<typeof m.YearHeatmap>[0]) => (drawn.year++, m.YearHeatmap(p)) };
});
vi.mock("../../charts/GoalRing", async (real) => {
  const m = await real<typeof import("../../charts/GoalRing")>();
  return { GoalRing: (p: Parameters<typeof m.GoalRing>[0]) => (drawn.ring++, m.GoalRing(p)) };
});

// "Now" is Wednesday 13 May 2026, 15:00 local.
const NOW = new Date(2026, 4, 13, 15);
const t = (d: number, h: number, m = 0) => new Date(2026, 4, d, h, m).toISOString();
let n = 0;
const entry = (p: Partial<TimeEntry>): TimeEntry => ({
  id: `e${++n}`, project_id: null, description: "", start: t(13, 9), end: t(13, 10),
  billable: true, tags: "", created_at: t(13, 9), ...p,
});
const project = (p: Partial<Project>): Project => ({
  id: "p1", name: "P", client: null, color: "#6366f1", hourly_rate: null, budget_hours: null,
  budget_period: null, archived: false, created_at: t(1, 1), ...p,
});
const stats: AllTimeStats = {
  total_seconds: 36000, active_days: 3, first_day: "2026-05-01", best_day: { day: "2026-05-12", seconds: 7200 },
  best_week: { day: "2026-05-04", seconds: 20000 }, longest_session_seconds: 5400, longest_session_day: "2026-05-12",
  longest_streak_days: 2, current_streak_days: 0,
};

let fake: FakeBridge;
const toasts = () => useToasts.getState().toasts.map((t) => [t.kind, t.text]);
beforeEach(() => {
  vi.useFakeTimers({ now: NOW, shouldAdvanceTime: true });
  resetToasts();
  fake = installFakeBridge({
    daily_totals: () => [],
    all_time_stats: () => stats,
    list_activity: () => [],
  });
  useStore.setState({
    entries: [],
    entryRange: entryWindow(),
    projects: [],
    rules: [],
    settings: { ...useStore.getState().settings, currency: "$", weeklyGoalHours: 30 },
  });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const text = (sel: string) => document.querySelector(sel)?.textContent ?? null;

describe("ReportsView", () => {
  it("draws user text as text, bold insight parts as <strong>", async () => {
    useStore.setState({
      projects: [project({ name: "<img src=x onerror=alert(1)>", client: "<b>Acme</b>", hourly_rate: 100 })],
      entries: [entry({ project_id: "p1", start: t(12, 9), end: t(12, 11) })],
      settings: { ...useStore.getState().settings, currency: "<i>€</i>" },
    });
    render(<ReportsView />);
    expect(document.querySelector(".bar-list img, .bar-list b, .insights i")).toBeNull();
    expect(text(".bar-label")).toBe("<b>Acme</b> · <img src=x onerror=alert(1)>");
    const strongs = [...document.querySelectorAll(".insights strong")].map((s) => s.textContent);
    expect(strongs).toContain("<i>€</i>200.00");
    expect(strongs).toContain("8 AM and 11 AM"); // the earliest of two equal windows
    await screen.findByText("best week · May 4");
  });

  it.each([
    [45, false],
    [60, true],
  ])("with %d s of unbooked activity shows the hint: %s", async (secs, hint) => {
    fake.handlers.list_activity = () => [
      { id: "a", app: "x", detail: null, start: "2026-05-12T08:00:00.000Z", end: new Date(Date.parse("2026-05-12T08:00:00.000Z") + secs * 1000).toISOString(), created_at: "" },
    ];
    render(<ReportsView />);
    await waitFor(() => expect(fake.names()).toContain("list_activity"));
    await act(async () => {});
    expect(screen.queryByText("Nothing tracked in this range yet.") === null).toBe(hint);
    expect(screen.queryByRole("button", { name: "Open Activity" }) !== null).toBe(hint);
  });

  it("asks for no activity while the range has tracked time", async () => {
    useStore.setState({ entries: [entry({})] });
    render(<ReportsView />);
    await act(async () => {});
    expect(fake.names()).not.toContain("list_activity");
  });

  it("drops a records answer that arrives after a newer request", async () => {
    const first = deferred<unknown>();
    const answers = [first.promise, Promise.resolve({ ...stats, current_streak_days: 2 })];
    fake.handlers.all_time_stats = () => answers.shift();
    render(<ReportsView />);
    act(() => useStore.setState((s) => ({ entries: [entry({})], totalsStamp: s.totalsStamp + 1 })));
    await waitFor(() => expect(text(".hero-stat:last-child .hero-value")).toBe(" 2 days"));
    await act(async () => first.resolve({ ...stats, current_streak_days: 0 }));
    expect(text(".hero-stat:last-child .hero-value")).toBe(" 2 days");
  });

  it("compares with the previous period", async () => {
    // Week on Wednesday: Monday 00:00 to now; the previous period is Friday to Monday.
    useStore.setState({ entries: [entry({ start: t(12, 9), end: t(12, 10) }), entry({ start: t(9, 9), end: t(9, 10) })] });
    render(<ReportsView />);
    expect(text(".trend-chip")).toBe("▲ 0% vs previous");
    expect(document.querySelector(".trend-chip")!.className).toBe("trend-chip up");
    act(() => useStore.setState({ entries: [entry({ start: t(12, 9), end: t(12, 10) })] }));
    expect(screen.getByText("no prior period to compare")).toBeTruthy();
  });

  it("searching shows the match count and filters the figures", () => {
    useStore.setState({ entries: [entry({ description: "Design review" }), entry({ description: "Email" })] });
    render(<ReportsView />);
    fireEvent.change(screen.getByPlaceholderText("Search descriptions, #tags, projects, clients…"), { target: { value: "design" } });
    expect(text(".filter-note")).toBe("filtering everything below · 1 entry match");
    expect(text(".hero-value")).toBe("1h 0m");
    fireEvent.change(screen.getByPlaceholderText("Search descriptions, #tags, projects, clients…"), { target: { value: "zzz" } });
    expect(text(".filter-note")).toBe("filtering everything below · 0 entries match");
    expect(screen.getByText("No time tracked in this range.")).toBeTruthy();
  });

  it("a key in the search draws the filtered figures, not the year or the goal again", async () => {
    useStore.setState({ entries: [entry({ description: "Design review" }), entry({ description: "Email" })] });
    fake.handlers.daily_totals = () => [{ day: "2026-05-13", seconds: 7200 }];
    render(<ReportsView />);
    await waitFor(() => expect(document.querySelector(".heat-cell.heat-4")).not.toBeNull());
    const before = { ...drawn };
    const search = screen.getByPlaceholderText("Search descriptions, #tags, projects, clients…");
    for (const value of ["d", "de", "des", "de"]) fireEvent.change(search, { target: { value } });
    expect(text(".filter-note")).toBe("filtering everything below · 1 entry match");
    expect(drawn).toEqual(before);
    // A new answer still reaches the year.
    fake.handlers.daily_totals = () => [{ day: "2026-05-12", seconds: 7200 }];
    act(() => useStore.setState({ totalsStamp: useStore.getState().totalsStamp + 1 }));
    await waitFor(() => expect(drawn.year).toBeGreaterThan(before.year));
  });

  it("exports CSV to the chosen path for the range", async () => {
    fake.services["dialog.save"] = () => "/tmp/out.csv";
    fake.handlers.export_csv = () => null;
    render(<ReportsView />);
    fireEvent.click(screen.getByRole("tab", { name: "Last 7 days" }));
    fireEvent.click(screen.getByRole("button", { name: "CSV" }));
    await waitFor(() => expect(fake.names()).toContain("export_csv"));
    const save = fake.calls.find((c) => c[0] === "dialog.save")![1];
    expect(save).toEqual({ defaultPath: "brindlecove-last7.csv", filters: [{ name: "CSV", extensions: ["csv"] }] });
    const args = fake.calls.find((c) => c[0] === "export_csv")![1];
    expect(args).toEqual({ path: "/tmp/out.csv", from: new Date(2026, 4, 7).toISOString(), to: new Date(2026, 4, 13, 23, 59, 59, 999).toISOString() });
    expect(toasts()).toEqual([]);
  });

  it("does nothing when the save dialog is cancelled, and reports a failed export", async () => {
    fake.services["dialog.save"] = () => null;
    fake.handlers.export_csv = () => {
      throw "No such file or directory";
    };
    render(<ReportsView />);
    const csv = screen.getByRole("button", { name: "CSV" });
    fireEvent.click(csv);
    await act(async () => {});
    expect(fake.names()).not.toContain("export_csv");
    fake.services["dialog.save"] = () => "/nope/out.csv";
    fireEvent.click(csv);
    await waitFor(() => expect(toasts()).toEqual([["error", "Export failed: No such file or directory"]]));
    expect((csv as HTMLButtonElement).disabled).toBe(false);
  });

  it("writes the printable report and opens it, busy meanwhile", async () => {
    const written = deferred<unknown>();
    fake.handlers.export_pdf_report = () => written.promise;
    fake.services["opener.open_path"] = () => null;
    render(<ReportsView />);
    fireEvent.click(screen.getByRole("button", { name: "PDF" }));
    await waitFor(() => expect((screen.getByRole("button", { name: "CSV" }) as HTMLButtonElement).disabled).toBe(true));
    await act(async () => written.resolve("/cache/brindlecove-report.html"));
    await waitFor(() => expect(fake.calls[fake.calls.length - 1]).toEqual(["opener.open_path", { path: "/cache/brindlecove-report.html" }]));
    expect((screen.getByRole("button", { name: "PDF" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it.each([
    ["the report cannot be written", () => { throw "disk full"; }, () => null, "Export failed: disk full"],
    ["the written report cannot be opened", () => "/cache/r.html", () => { throw "no viewer"; }, "Report saved, but it could not be opened: no viewer"],
  ])("says which step failed when %s", async (_what, write, open, said) => {
    fake.handlers.export_pdf_report = write;
    fake.services["opener.open_path"] = open;
    render(<ReportsView />);
    fireEvent.click(screen.getByRole("button", { name: "PDF" }));
    await waitFor(() => expect(toasts()).toEqual([["error", said]]));
  });

  it("a custom range reaching past the store's window counts every entry the core holds for it", async () => {
    const old = entry({ start: t(1, 9), end: t(1, 12) });
    useStore.setState({ entries: [], entryRange: entryWindow(new Date(2026, 8, 1)) });
    fake.handlers.list_entries = () => [old];
    render(<ReportsView />);
    fireEvent.click(screen.getByRole("tab", { name: "Custom" }));
    fireEvent.change(screen.getByLabelText("From"), { target: { value: "2026-05-01" } });
    fireEvent.change(screen.getByLabelText("To"), { target: { value: "2026-05-31" } });
    await waitFor(() => expect(text(".hero-value")).toBe("3h 0m"));
    const asked = fake.calls.filter(([c]) => c === "list_entries").map(([, a]) => a);
    expect(asked[asked.length - 1].to).toBe(new Date(2026, 4, 31, 23, 59, 59, 999).toISOString());
  });

  it("refuses a custom From after To with a word, keeps the last days shown and exports nothing", () => {
    useStore.setState({ entries: [entry({ start: t(10, 9), end: t(10, 10) })] });
    render(<ReportsView />);
    fireEvent.click(screen.getByRole("tab", { name: "Custom" }));
    const days = () => [...document.querySelectorAll(".stack-col")].map((c) => c.querySelector(".stack-col-label")!.textContent);
    fireEvent.change(screen.getByLabelText("From"), { target: { value: "2026-05-09" } });
    fireEvent.change(screen.getByLabelText("To"), { target: { value: "2026-05-11" } });
    expect(days()).toEqual(["5/9", "5/10", "5/11"]);
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.change(screen.getByLabelText("To"), { target: { value: "2026-05-08" } });
    expect(screen.getByRole("alert").textContent).toBe("From is after To: choose a From day on or before the To day.");
    expect(days()).toEqual(["5/9", "5/10", "5/11"]);
    expect(text(".hero-value")).not.toBe("0m");
    expect((screen.getByRole("button", { name: /CSV/ }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("To"), { target: { value: "2026-05-10" } });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(days()).toEqual(["5/9", "5/10"]);
  });

  it("hides the records when the stats fail, and logs it", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    fake.handlers.all_time_stats = () => {
      throw "database is locked";
    };
    render(<ReportsView />);
    await waitFor(() => expect(log).toHaveBeenCalledWith("all_time_stats failed:", "database is locked"));
    expect(screen.queryByText("Personal records")).toBeNull();
    log.mockRestore();
  });
});
