// How durations, clock times, hours, days and amounts are written on screen.
// Clock times, long day names and amounts follow the user's locale; every
// other output is fixed text.
import { localDayKey } from "./dates";

export interface Timed {
  start: string;
  end?: string | null;
}

export function formatDuration(seconds: number): string {
  const s = Math.max(0, seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? `${h}h ${m}m` : `${m}m`;
}

const pad2 = (n: number) => String(n).padStart(2, "0");

export function formatClock(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return `${pad2(h)}:${pad2(m)}:${pad2(s % 60)}`;
}

export function decimalHours(seconds: number): number {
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

export function formatTime(ts: string): string {
  return timeFormat.format(new Date(ts));
}

export function formatTimeRange(entry: Timed): string {
  const end = entry.end ? formatTime(entry.end) : "now";
  return `${formatTime(entry.start)} \u2013 ${end}`;
}

function dateOfKey(key: string): Date | null {
  const m = /^(\d+)-(\d{2})-(\d{2})$/.exec(key);
  if (!m) return null;
  return new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
}

export function dayLabel(key: string, now: Date = new Date()): string {
  if (key === localDayKey(now)) return "Today";
  const y = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (key === localDayKey(y)) return "Yesterday";
  const d = dateOfKey(key);
  return d ? dayFormat.format(d) : key;
}

export function formatAmount(n: number): string {
  return amountFormat.format(n);
}
