// A kept year of day totals brought up to date after entry writes by asking
// the core again for the days the written entries touch, not the year: on a
// long history a year's totals cost tens of milliseconds of the shell's main
// thread, a day of them almost nothing. The core still computes every
// figure; this only picks the days to read and puts their answers in place.
//
// The store notes, for each step of its totals stamp, the times whose days
// can have changed, or null when it cannot know them (a reload).
import type { DayTotal, TimeEntry } from "../api/types";
import { addDays, localDayKey, startOfDay } from "../format/dates";
import type { Answers } from "./answers";

/** A stretch of time in ms, [lo, hi], whose days' totals a write can change. */
export interface Span {
  lo: number;
  hi: number;
}

/** A range the core is asked for: `from` and `to` as the command takes them. */
export interface DayRange {
  from: string;
  to: string;
}

// A few weeks of days are still cheap to read; beyond that, the year.
const MAX_DAYS = 31;
const KEPT_STEPS = 64;

/** Notes what the step to `stamp` changed: the spans, or null for unknown. */
export function noteTotalsStep(steps: Answers["steps"], stamp: number, spans: Span[] | null): void {
  steps.set(stamp, spans);
  steps.delete(stamp - KEPT_STEPS);
}

/** Every span of the steps after `from` up to `to`; null when one is unknown. */
export function spansBetween(steps: Answers["steps"], from: number, to: number): Span[] | null {
  const out: Span[] = [];
  for (let s = from + 1; s <= to; s++) {
    const spans = steps.get(s);
    if (!spans) return null;
    out.push(...spans);
  }
  return out;
}

/**
 * The spans the entries count over in the day totals: none for a running
 * one (the totals leave it out); null when a time is unreadable.
 */
export function spansOf(...entries: Pick<TimeEntry, "start" | "end">[]): Span[] | null {
  const out: Span[] = [];
  for (const e of entries) {
    if (e.end === null) continue;
    const a = Date.parse(e.start);
    const b = Date.parse(e.end);
    if (Number.isNaN(a) || Number.isNaN(b)) return null;
    out.push({ lo: Math.min(a, b), hi: Math.max(a, b) });
  }
  return out;
}

/**
 * The whole local days the spans touch, within [from, to] (the kept answer's
 * range), merged and in order. Null when they are too many days to be worth
 * it. Inside the range each edge is a local midnight, so a day read again
 * has the very figure the year's answer gives it.
 */
export function dayRanges(spans: Span[], from: string, to: string): DayRange[] | null {
  const lo0 = Date.parse(from);
  const hi0 = Date.parse(to);
  if (Number.isNaN(lo0) || Number.isNaN(hi0)) return null;
  const cut: Span[] = [];
  for (const s of spans) {
    const lo = Math.max(startOfDay(new Date(s.lo)).getTime(), lo0);
    const hi = Math.min(startOfDay(addDays(new Date(s.hi), 1)).getTime(), hi0);
    if (Number.isNaN(lo) || Number.isNaN(hi)) return null;
    if (lo < hi) cut.push({ lo, hi });
  }
  cut.sort((a, b) => a.lo - b.lo);
  const merged: Span[] = [];
  for (const c of cut) {
    const last = merged[merged.length - 1];
    if (last && c.lo <= last.hi) last.hi = Math.max(last.hi, c.hi);
    else merged.push({ ...c });
  }
  let days = 0;
  for (const m of merged) days += Math.ceil((m.hi - m.lo) / 86_400_000);
  if (days > MAX_DAYS) return null;
  return merged.map((m) => ({ from: new Date(m.lo).toISOString(), to: new Date(m.hi).toISOString() }));
}

/** `kept` with every day of `ranges` replaced by the fresh answers for them. */
export function mergeDayTotals(kept: readonly DayTotal[], ranges: readonly DayRange[], fresh: readonly DayTotal[][]): DayTotal[] {
  const covered = ranges.map((r) => [localDayKey(new Date(r.from)), localDayKey(new Date(Date.parse(r.to) - 1))]);
  const inside = (day: string) => covered.some(([a, b]) => a <= day && day <= b);
  const out = kept.filter((d) => !inside(d.day));
  for (const f of fresh) out.push(...f);
  return out.sort((a, b) => (a.day < b.day ? -1 : a.day > b.day ? 1 : 0));
}
