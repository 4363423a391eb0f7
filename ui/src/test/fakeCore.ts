// A stand-in for the core's entry and timer commands over rows held in
// memory, doing to them what the core's commands do (running entries ended
// at now, or at their start when that is later; lists newest start first,
// a later row first among equal starts). Its clock is the page's Date, so
// tests fix both with fake timers.
import type { DayTotal, TimeEntry } from "../api/types";
import { splitByDay } from "../format/dates";
import { installFakeBridge, type FakeBridge, type Handler } from "./fakeBridge";

interface Row extends TimeEntry {
  seq: number;
}

export interface FakeCore {
  bridge: FakeBridge;
  rows: Row[];
  // The finished entries as the whole-history figures read them.
  finishedKey(): string;
}

const NO_ROWS = "Query returned no rows";
const canon = (t: string) => new Date(t).toISOString();
const newestFirst = (a: Row, b: Row) => (a.start < b.start ? 1 : a.start > b.start ? -1 : b.seq - a.seq);
const plain = ({ seq: _seq, ...e }: Row): TimeEntry => ({ ...e });

// daily_totals: each finished entry's whole seconds on each local day it
// overlaps, cut to [from, to].
function dayTotals(rows: Row[], from: string, to: string): DayTotal[] {
  const days = new Map<string, number>();
  for (const r of rows) {
    if (r.end === null || r.end < from || r.start > to) continue;
    const lo = Math.max(Date.parse(r.start), Date.parse(from));
    const hi = Math.min(Date.parse(r.end), Date.parse(to));
    for (const { day, seconds } of splitByDay(lo, hi)) days.set(day, (days.get(day) ?? 0) + seconds);
  }
  return [...days].sort(([a], [b]) => (a < b ? -1 : 1)).map(([day, seconds]) => ({ day, seconds }));
}

export function installFakeCore(seed: TimeEntry[], extra: Record<string, Handler> = {}): FakeCore {
  let seq = 0;
  let ids = 0;
  const rows: Row[] = seed.map((e) => ({ ...e, seq: ++seq }));
  const now = () => new Date().toISOString();
  const endRunning = (at: string, except?: string) => {
    for (const r of rows) if (r.end === null && r.id !== except) r.end = r.start > at ? r.start : at;
  };
  const find = (id: unknown) => {
    const r = rows.find((x) => x.id === id);
    if (!r) throw NO_ROWS;
    return r;
  };
  const interval = (a: Record<string, unknown>) => {
    const start = canon(a.start as string);
    const end = a.end == null ? null : canon(a.end as string);
    if (end !== null && end < start) throw "End time must be at or after the start time.";
    return { start, end };
  };

  const bridge = installFakeBridge({
    list_projects: () => [],
    list_rules: () => [],
    get_auto_tracking: () => false,
    get_browser_detail: () => false,
    list_entries: (a) =>
      rows
        .filter((r) => canon(a.from as string) <= r.start && r.start <= canon(a.to as string))
        .sort(newestFirst)
        .map(plain),
    daily_totals: (a) => dayTotals(rows, canon(a.from as string), canon(a.to as string)),
    get_running_entry: () => {
      const r = rows.filter((x) => x.end === null).sort(newestFirst)[0];
      return r ? plain(r) : null;
    },
    start_timer: (a) => {
      const at = now();
      endRunning(at);
      const r: Row = {
        id: `new${++ids}`,
        project_id: (a.projectId as string | null) ?? null,
        description: String(a.description).trim(),
        start: at,
        end: null,
        billable: true,
        tags: "",
        created_at: at,
        seq: ++seq,
      };
      rows.push(r);
      return plain(r);
    },
    stop_timer: (a) => {
      const r = find(a.id);
      if (r.end === null) r.end = now();
      return plain(r);
    },
    create_entry: (a) => {
      const iv = interval(a);
      const at = now();
      if (iv.end === null) endRunning(at);
      const r: Row = {
        id: `new${++ids}`,
        project_id: (a.projectId as string | null) ?? null,
        description: String(a.description).trim(),
        ...iv,
        billable: (a.billable as boolean | undefined) ?? true,
        tags: (a.tags as string | undefined) ?? "",
        created_at: at,
        seq: ++seq,
      };
      rows.push(r);
      return plain(r);
    },
    update_entry: (a) => {
      const iv = interval(a);
      const r = find(a.id);
      if (iv.end === null) endRunning(now(), r.id);
      Object.assign(r, { project_id: a.projectId ?? null, description: String(a.description).trim(), ...iv });
      if (a.billable != null) r.billable = a.billable as boolean;
      if (a.tags != null) r.tags = a.tags as string;
      return plain(r);
    },
    delete_entry: (a) => {
      const i = rows.findIndex((x) => x.id === a.id);
      if (i >= 0) rows.splice(i, 1);
      return null;
    },
    ...extra,
  });

  const finishedKey = () =>
    JSON.stringify(
      rows
        .filter((r) => r.end !== null)
        .map((r) => [r.id, r.start, r.end, r.project_id, r.billable])
        .sort(),
    );
  return { bridge, rows, finishedKey };
}
