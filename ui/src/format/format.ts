// How durations, clock times, hours, days and amounts are written on screen.
// Clock times, long day names and amounts follow the user's locale; every
// other output is fixed text.
import { localDayKey, pad2 } from "./dates";

// What every formatter shows for a value it cannot read (an unreadable
// stored time, a figure that is not a number): one stored row never blanks
// a window.
export const UNREADABLE = "\u2014";

export interface Timed {
  start: string;
  end?: string | null;
}

export function formatDuration(seconds: number): string {
  if (!Number.isFinite(seconds)) return UNREADABLE;
  const s = Math.max(0, seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? `${h}h ${m}m` : `${m}m`;
}

// The word for a count: `one` for exactly 1, `many` otherwise.
export function plural(n: number, one: string, many: string): string {
  return n === 1 ? one : many;
}

export function formatClock(seconds: number): string {
  if (!Number.isFinite(seconds)) return UNREADABLE;
  const s = Math.max(0, Math.floor(seconds));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return `${pad2(h)}:${pad2(m)}:${pad2(s % 60)}`;
}

export function decimalHours(seconds: number): number {
  if (!Number.isFinite(seconds)) return 0;
  return Math.floor((seconds / 3600) * 100 + 0.5) / 100;
}

// Created once; it keeps the zone and locale the page started with.
const timeFormat = new Intl.DateTimeFormat(undefined, { hour: "numeric", minute: "2-digit" });
const dayFormat = new Intl.DateTimeFormat(undefined, {
  weekday: "long",
  month: "short",
  day: "numeric",
});
const amountFormat = new Intl.NumberFormat(undefined, {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});

const dateFormat = new Intl.DateTimeFormat();
// A moment's local date; a text that does not read is shown as stored.
export function formatDate(ts: string): string {
  const d = new Date(ts);
  return Number.isNaN(d.getTime()) ? ts : dateFormat.format(d);
}

export function formatTime(ts: string): string {
  const d = new Date(ts);
  return Number.isNaN(d.getTime()) ? UNREADABLE : timeFormat.format(d);
}

export function formatTimeRange(entry: Timed): string {
  const end = entry.end ? formatTime(entry.end) : "now";
  return `${formatTime(entry.start)} \u2013 ${end}`;
}

// Null unless the key names a real calendar day ("2023-02-30" does not).
function dateOfKey(key: string): Date | null {
  const m = /^(\d+)-(\d{2})-(\d{2})$/.exec(key);
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const date = new Date(2000, mo - 1, d);
  date.setFullYear(y);
  if (Number.isNaN(date.getTime()) || date.getMonth() !== mo - 1 || date.getDate() !== d) return null;
  return date;
}

export function dayLabel(key: string, now: Date = new Date()): string {
  if (key === localDayKey(now)) return "Today";
  const y = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (key === localDayKey(y)) return "Yesterday";
  const d = dateOfKey(key);
  return d ? dayFormat.format(d) : UNREADABLE;
}

export function formatAmount(n: number): string {
  return Number.isFinite(n) ? amountFormat.format(n) : UNREADABLE;
}
