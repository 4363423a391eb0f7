import { setZone } from "../../test/setZone";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ActivitySegment, Project, TimeEntry } from "../../api/types";
import { computeRange } from "./range";
import { computeReport, goalWeekSeconds, matchesSearch, prepareReport, reportFor, trendPercent, unbookedSeconds } from "./report";

setZone("Europe/Berlin");

const local = (d: number, h: number, m = 0) => new Date(2026, 4, d, h, m).toISOString(); // May 2026

let n = 0;
function entry(p: Partial<TimeEntry> & { start: string }): TimeEntry {
  return { id: `e${++n}`, project_id: null, description: "", end: null, billable: true, tags: "", created_at: p.start, ...p };
}
function project(id: string, p: Partial<Project> = {}): Project {
  return { id, name: id.toUpperCase(), client: null, color: `#${id}${id}${id}`.slice(0, 7), hourly_rate: null, budget_hours: null, budget_period: null, archived: false, created_at: "2026-01-01T00:00:00.000Z", ...p };
}

const projects = [
  project("a", { name: "Alpha", client: "Acme", hourly_rate: 100 }),
  project("b", { name: "Beta", hourly_rate: null }),
  project("c", { name: "Gamma", hourly_rate: 50 }),
];

// Newest first, as the store keeps them. "Now" is Thursday 14 May 2026, 18:00.
const entries: TimeEntry[] = [
  entry({ project_id: "a", start: local(14, 16), end: null, description: "running" }),
  entry({ project_id: "c", start: local(13, 9), end: local(13, 10), billable: false, tags: "urgent" }),
  entry({ project_id: "b", start: local(12, 23), end: local(13, 1), description: "night shift", tags: "ops,urgent" }),
  entry({ project_id: "a", start: local(12, 10), end: local(12, 10, 37), description: "call #urgent" }),
  entry({ project_id: "gone", start: local(11, 8), end: local(11, 8, 30) }),
  entry({ project_id: null, start: local(11, 14), end: local(11, 15, 10), tags: "Ops" }),
  // Before the range (Monday 11 May): only the previous period sees it.
  entry({ project_id: "a", start: local(8, 10), end: local(8, 12) }),
];

beforeEach(() => {
  vi.useFakeTimers({ now: new Date(2026, 4, 14, 18) });
});
afterEach(() => vi.useRealTimers());

describe("computeReport", () => {
  const week = () => computeRange("week", "", "", new Date());

  it("sums finished entries inside the range and leaves the running one out", () => {
    const r = computeReport(entries, projects, week(), "");
    expect(r.totalSeconds).toBe(3600 + 7200 + 2220 + 1800 + 4200);
    expect(r.entryCount).toBe(5);
    expect(r.days).toEqual(["2026-05-11", "2026-05-12", "2026-05-13", "2026-05-14"]);
  });

  it("prices billable entries with a rate per entry and per row", () => {
    const r = computeReport(entries, projects, week(), "");
    // Alpha: 37 min billable at 100 → 0.62 h; Gamma's hour is not billable; Beta has no rate.
    expect(r.totalAmount).toBeCloseTo(62);
    expect(r.billableSeconds).toBe(2220);
    const byId = Object.fromEntries(r.projectRows.map((p) => [p.id, p]));
    expect(byId.a.amount).toBeCloseTo(62);
    expect(byId.c.amount).toBe(0);
    expect(byId.b.amount).toBeNull();
    expect(byId.gone).toMatchObject({ name: "No project", color: "#c3c8d8", amount: null });
    expect(byId.__none__).toMatchObject({ name: "No project", client: null });
    expect(byId.a).toMatchObject({ name: "Alpha", client: "Acme" });
  });

  it("orders rows largest first, ties in the order first met", () => {
    const r = computeReport(entries, projects, week(), "");
    expect(r.projectRows.map((p) => [p.id, p.seconds])).toEqual([
      ["b", 7200], ["__none__", 4200], ["c", 3600], ["a", 2220], ["gone", 1800],
    ]);
    expect(r.maxProject).toBe(7200);
    // Tags keep their letter case, so "ops" and "Ops" are two rows.
    expect(r.tagRows).toEqual([
      { tag: "urgent", seconds: 10800 }, { tag: "ops", seconds: 7200 }, { tag: "Ops", seconds: 4200 },
    ]);
  });

  it("splits a midnight-crossing entry by day but counts it once as deep work", () => {
    const r = computeReport(entries, projects, week(), "");
    expect(r.perDay["2026-05-12"].map((s) => [s.name, s.seconds])).toEqual([["Beta", 3600], ["Alpha", 2220]]);
    expect(r.perDay["2026-05-13"].map((s) => [s.name, s.seconds])).toEqual([["Gamma", 3600], ["Beta", 3600]]);
    expect(r.perDay["2026-05-14"]).toEqual([]);
    expect(r.deepCount).toBe(3); // 2 h night shift, the 1 h, the 70 min
    expect(r.deepSeconds).toBe(7200 + 3600 + 4200);
    expect(r.longest).toBe(7200);
    expect(r.maxDay).toBe(7200);
    expect(r.busiest).toEqual({ key: "2026-05-13", seconds: 7200 });
    expect(r.activeDays).toBe(3);
    expect(r.sessionsPerDay).toBeCloseTo(5 / 3);
  });

  it("clips an entry to the range edges", () => {
    const r = computeReport(entries, projects, computeRange("custom", "2026-05-13", "2026-05-13", new Date()), "");
    expect(r.totalSeconds).toBe(3600 + 3600);
    expect(r.days).toEqual(["2026-05-13"]);
    expect(r.busiest).toEqual({ key: "2026-05-13", seconds: 7200 });
  });

  it("compares with the previous period, ignoring the search", () => {
    const r = computeReport(entries, projects, week(), "nothing matches this");
    expect(r.totalSeconds).toBe(0);
    expect(r.prevSeconds).toBe(7200);
    expect(r.golden).toBeNull();
    expect(r.busiest).toBeNull();
  });

  it("finds the golden window from the selected entries", () => {
    const r = computeReport(entries, projects, week(), "");
    expect(r.golden?.startHour).toBe(8);
  });

  it("seven projects give seven rows", () => {
    const many = Array.from({ length: 7 }, (_, i) => project(`p${i}`));
    const list = many.map((p, i) => entry({ project_id: p.id, start: local(12, 8 + i), end: local(12, 8 + i, 10 + i) }));
    expect(computeReport(list, many, week(), "").projectRows).toHaveLength(7);
  });
});

describe("search over a prepared range", () => {
  // A search is the report of the matching entries alone; only the previous
  // period (which the search does not filter) comes from them all.
  const byId = new Map(projects.map((p) => [p.id, p]));
  const filtered = (q: string) =>
    entries.filter((e) => matchesSearch(e, e.project_id ? byId.get(e.project_id) : undefined, q));
  const ranges = () => [computeRange("week", "", "", new Date()), computeRange("last30", "", "", new Date())];
  it.each([
    [""],
    ["  "],
    ["urgent"],
    ["#urgent"],
    ["#URGENT"],
    ["#"],
    ["ops"],
    ["acme"],
    ["ALPHA"],
    ["night"],
    ["gone"],
    ["nothing matches this"],
  ])("%j", (q) => {
    for (const range of ranges()) {
      const index = prepareReport(entries, projects, range);
      const want = { ...computeReport(filtered(q), projects, range, ""), prevSeconds: index.prevSeconds };
      expect(reportFor(index, q)).toEqual(want);
    }
  });
  it("one prepared range answers key after key as a fresh one would", () => {
    const range = computeRange("last30", "", "", new Date());
    const index = prepareReport(entries, projects, range);
    for (const q of ["", "#", "#u", "#ur", "#urg", "#ur", "", "a", "ac", "acm", "acme"])
      expect(reportFor(index, q)).toEqual(reportFor(prepareReport(entries, projects, range), q));
  });
});

describe("matchesSearch", () => {
  const e = entry({ project_id: "a", start: local(12, 1), description: "Weekly Sync", tags: "Urgent,ops" });
  it.each([
    ["", true],
    ["  weekly ", true],
    ["#urgent", true],
    ["#ops", true],
    ["acme", true],
    ["alp", true],
    ["#acme", false], // "#" only dropped for tags
    ["#", false], // no tag text left after the "#"
    ["beta", false],
  ])("%j → %s", (q, want) => {
    expect(matchesSearch(e, projects[0], q)).toBe(want);
  });
  it("a lone # still finds a description holding it", () => {
    expect(matchesSearch({ ...e, description: "ticket #4" }, undefined, "#")).toBe(true);
  });
});

describe("trend and unbooked time", () => {
  it.each([
    [100, 0, null],
    [100, 100, 0],
    [112, 100, 12],
    [875, 1000, -12], // halves upward
    [50, 200, -75],
  ])("trend %d vs %d", (t, p, want) => expect(trendPercent(t, p)).toBe(want));

  const seg = (s: string, e: string): ActivitySegment => ({ id: "x", app: "a", detail: null, start: s, end: e, created_at: s });
  it("counts whole segments and floors once", () => {
    expect(unbookedSeconds([seg("2026-05-12T10:00:00.000Z", "2026-05-12T10:00:45.900Z")])).toBe(45);
    expect(unbookedSeconds([seg("2026-05-12T10:00:00.500Z", "2026-05-12T10:00:30.000Z"), seg("2026-05-12T11:00:00.000Z", "2026-05-12T11:00:30.600Z")])).toBe(60);
    expect(unbookedSeconds([seg(local(12, 11), local(12, 10))])).toBe(0);
  });
});

describe("goalWeekSeconds", () => {
  it("takes this week's finished time whatever the range", () => {
    expect(goalWeekSeconds(entries, new Date(2026, 4, 11))).toBe(3600 + 7200 + 2220 + 1800 + 4200);
  });
});
