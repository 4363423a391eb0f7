// Calendar arithmetic of the statistics, in the machine's local zone. Days
// are stepped on local calendar fields (a day of a daylight-saving change has
// 23 or 25 hours), never by adding 86,400,000 ms; weeks start on Monday.
import type { DayTotal } from "../api/types";

const DAY_MS = 86_400_000;
const HOUR_MS = 3_600_000;

export interface Interval {
  start: string;
  end?: string | null;
}

export interface HourWindow {
  startHour: number;
  endHour: number;
  seconds: number;
  hours: number[];
}

export interface HeatCell {
  day: string;
  seconds: number;
}

export interface HeatmapWeek {
  monday: Date;
  cells: (HeatCell | null)[];
}

export interface DaySlice {
  day: string;
  seconds: number;
}

// Two digits for a clock's or a date's field.
export const pad2 = (n: number) => String(n).padStart(2, "0");

// "" for an invalid date: it matches no day and sorts before every key.
export function localDayKey(d: Date): string {
  if (Number.isNaN(d.getTime())) return "";
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
}

// The canonical UTC text of a moment in ms; "" for an unreadable one, which
// the formatters show as "—" and the entry editor as a time to be given.
export function isoAt(ms: number): string {
  return Number.isFinite(ms) && Math.abs(ms) <= 8.64e15 ? new Date(ms).toISOString() : "";
}

export function dateKeyOf(ts: string): string {
  return localDayKey(new Date(ts));
}

// A day key read at local noon, so the weekday never slips across a midnight.
export function keyAtNoon(key: string): Date {
  const [y, m, d] = key.split("-").map(Number);
  return new Date(y, m - 1, d, 12);
}

export function startOfDay(d: Date): Date {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate());
}

// The first instant of the local day after d's.
export function startOfNextDay(d: Date): Date {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1);
}

// The same local wall-clock time n calendar days later (or earlier).
export function addDays(d: Date, n: number): Date {
  const r = new Date(d.getTime());
  r.setDate(r.getDate() + n);
  return r;
}

export function elapsedSeconds(entry: Interval, now: number = Date.now()): number {
  return secondsFrom(Date.parse(entry.start), entry.end ? Date.parse(entry.end) : now);
}

/** Whole seconds from `start` to `end` (ms), 0 when reversed or unreadable. */
export function secondsFrom(start: number, end: number): number {
  const seconds = Math.floor((end - start) / 1000);
  return Number.isFinite(seconds) ? Math.max(0, seconds) : 0;
}

export function weekStart(d: Date): Date {
  const back = (d.getDay() + 6) % 7;
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() - back);
}

export function overlapSeconds(aStart: number, aEnd: number, bStart: number, bEnd: number): number {
  const lo = Math.max(aStart, bStart);
  const hi = Math.min(aEnd, bEnd);
  return hi > lo ? Math.floor((hi - lo) / 1000) : 0;
}

export function trackedSecondsBetween(entries: Interval[], from: Date, to: Date): number {
  let sum = 0;
  for (const e of entries) {
    if (!e.end) continue;
    sum += overlapSeconds(Date.parse(e.start), Date.parse(e.end), from.getTime(), to.getTime());
  }
  return sum;
}

export function splitByDay(fromMs: number, toMs: number): DaySlice[] {
  const out: DaySlice[] = [];
  const end = Math.min(toMs, fromMs + 400 * DAY_MS);
  let o = fromMs;
  while (o < end && out.length < 500) {
    const d = new Date(o);
    const next = startOfNextDay(d).getTime();
    const b = Math.min(next, end);
    out.push({ day: localDayKey(d), seconds: Math.floor((b - o) / 1000) });
    o = b > o ? b : o + DAY_MS;
  }
  return out;
}

export function dayKeysBetween(from: Date, to: Date, now: Date = new Date()): string[] {
  const out: string[] = [];
  const limit = Math.min(to.getTime(), now.getTime());
  let day = startOfDay(from);
  for (let i = 0; day.getTime() <= limit && i < 100_000; i++) {
    out.push(localDayKey(day));
    day = startOfNextDay(day);
  }
  return out;
}

// The pieces of [startMs, endMs] clipped to [lo, hi], at most a week of
// it, cut at each local hour: f(hour of day, seconds) in time order.
export function forEachHourPiece(
  startMs: number,
  endMs: number,
  lo: number,
  hi: number,
  f: (hour: number, seconds: number) => void,
): void {
  let j = Math.max(startMs, lo);
  const b = Math.min(endMs, hi);
  const limit = Math.min(b, j + 7 * DAY_MS);
  while (j < limit) {
    const d = new Date(j);
    const boundary = new Date(j);
    boundary.setMinutes(60, 0, 0);
    const n = Math.min(boundary.getTime(), limit);
    f(d.getHours(), (n - j) / 1000);
    j = n > j ? n : j + HOUR_MS;
  }
}

export function hourBins(entries: Interval[], from?: Date, to?: Date): number[] {
  const bins = new Array<number>(24).fill(0);
  const lo = from ? from.getTime() : -Infinity;
  const hi = to ? to.getTime() : Infinity;
  for (const e of entries) {
    if (!e.end) continue;
    forEachHourPiece(Date.parse(e.start), Date.parse(e.end), lo, hi, (h, s) => {
      bins[h] += s;
    });
  }
  return bins;
}

export function bestHourWindow(bins: number[], width = 3): HourWindow | null {
  const total = bins.reduce((a, b) => a + b, 0);
  if (!(total > 0)) return null;
  let best = -Infinity;
  let bestStart = 0;
  for (let p = 0; p < 24; p++) {
    let sum = 0;
    for (let k = 0; k < width; k++) sum += bins[(p + k) % 24] ?? 0;
    if (sum > best) {
      best = sum;
      bestStart = p;
    }
  }
  const hours: number[] = [];
  for (let k = 0; k < width; k++) hours.push((bestStart + k) % 24);
  return { startHour: bestStart, endHour: bestStart + width, seconds: best, hours };
}

const clockHour = (hour: number) => ((hour % 24) + 24) % 24;

export function hourLabel(hour: number): string {
  const c = clockHour(hour);
  if (c === 0) return "12 AM";
  if (c === 12) return "12 PM";
  return c < 12 ? `${c} AM` : `${c - 12} PM`;
}

export function shortHourLabel(hour: number): string {
  const c = clockHour(hour);
  if (c === 0) return "12a";
  if (c === 12) return "12p";
  return c < 12 ? `${c}a` : `${c - 12}p`;
}

export function currentStreak(totals: DayTotal[], now: Date = new Date()): number {
  const days = new Set(totals.filter((t) => t.seconds > 0).map((t) => t.day));
  let day = startOfDay(now);
  if (!days.has(localDayKey(day))) day = addDays(day, -1);
  let count = 0;
  while (days.has(localDayKey(day))) {
    count++;
    day = new Date(day.getFullYear(), day.getMonth(), day.getDate() - 1);
  }
  return count;
}

export function heatmapWeeks(totals: DayTotal[], weeks = 53, now: Date = new Date()): HeatmapWeek[] {
  const byDay = new Map<string, number>();
  for (const t of totals) byDay.set(t.day, t.seconds);
  const today = localDayKey(now);
  const last = weekStart(now);
  const out: HeatmapWeek[] = [];
  for (let k = weeks - 1; k >= 0; k--) {
    const monday = new Date(last.getFullYear(), last.getMonth(), last.getDate() - k * 7);
    const cells: (HeatCell | null)[] = [];
    for (let i = 0; i < 7; i++) {
      const key = localDayKey(new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + i));
      cells.push(key > today ? null : { day: key, seconds: byDay.get(key) ?? 0 });
    }
    out.push({ monday, cells });
  }
  return out;
}

export function heatLevel(seconds: number, max: number): number {
  if (seconds <= 0 || max <= 0) return 0;
  const r = seconds / max;
  if (r > 0.75) return 4;
  if (r > 0.5) return 3;
  if (r > 0.25) return 2;
  return 1;
}
