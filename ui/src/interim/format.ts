// Stand-in for the shared formatters and date calculations until they are
// available on this branch; removed once the shared module is merged.
export interface TimeEntry {
  id: string;
  project_id: string | null;
  description: string;
  start: string;
  end?: string | null;
  billable: boolean;
  tags: string;
  created_at?: string;
}
export interface Project {
  id: string;
  name: string;
  client: string | null;
  color: string;
  hourly_rate: number | null;
  budget_hours?: number | null;
  budget_period?: string | null;
  archived: boolean;
  created_at?: string;
}
export interface DayTotal {
  day: string;
  seconds: number;
}
export interface AllTimeStats {
  total_seconds: number;
  active_days: number;
  first_day: string | null;
  best_day: DayTotal | null;
  best_week: DayTotal | null;
  longest_session_seconds: number;
  longest_session_day: string | null;
  longest_streak_days: number;
}
export interface ActivitySegment {
  id: string;
  app: string;
  detail?: string | null;
  start: string;
  end: string;
  created_at: string;
}

const pad2 = (n: number) => String(n).padStart(2, "0");

export function formatDuration(seconds: number): string {
  const h = Math.floor(seconds / 3600);
  const m = Math.floor((seconds % 3600) / 60);
  return h > 0 ? `${h}h ${m}m` : `${m}m`;
}
export function decimalHours(seconds: number): number {
  return Math.round((seconds / 3600) * 100) / 100;
}
export function formatAmount(n: number): string {
  return n.toLocaleString(undefined, { minimumFractionDigits: 2, maximumFractionDigits: 2 });
}
export function localDayKey(d: Date): string {
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
}
export function dateKeyOf(ts: string | number | Date): string {
  return localDayKey(new Date(ts));
}
export function dayLabel(key: string): string {
  const now = new Date();
  if (key === localDayKey(now)) return "Today";
  if (key === localDayKey(new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1))) return "Yesterday";
  const [y, m, d] = key.split("-").map(Number);
  return new Date(y, m - 1, d).toLocaleDateString(undefined, { weekday: "long", month: "short", day: "numeric" });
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
export function trackedSecondsBetween(entries: TimeEntry[], from: Date, to: Date): number {
  let sum = 0;
  for (const e of entries) {
    if (!e.end) continue;
    sum += overlapSeconds(Date.parse(e.start), Date.parse(e.end), from.getTime(), to.getTime());
  }
  return sum;
}
export function splitByDay(fromMs: number, toMs: number): { day: string; seconds: number }[] {
  const out: { day: string; seconds: number }[] = [];
  const end = Math.min(toMs, fromMs + 400 * 86_400_000);
  let o = fromMs;
  while (o < end && out.length < 500) {
    const d = new Date(o);
    const next = new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1).getTime();
    const b = Math.min(next, end);
    out.push({ day: localDayKey(d), seconds: Math.floor((b - o) / 1000) });
    o = b > o ? b : o + 86_400_000;
  }
  return out;
}
export function dayKeysBetween(from: Date, to: Date): string[] {
  const limit = Math.min(to.getTime(), Date.now());
  const out: string[] = [];
  let d = new Date(from.getFullYear(), from.getMonth(), from.getDate());
  while (d.getTime() <= limit) {
    out.push(localDayKey(d));
    d = new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1);
  }
  return out;
}
export function hourBins(entries: TimeEntry[], from?: Date, to?: Date): number[] {
  const bins = new Array<number>(24).fill(0);
  const f = from ? from.getTime() : -Infinity;
  const t = to ? to.getTime() : Infinity;
  for (const e of entries) {
    if (!e.end) continue;
    let j = Math.max(Date.parse(e.start), f);
    const b = Math.min(Date.parse(e.end), t);
    const limit = Math.min(b, j + 7 * 86_400_000);
    while (j < limit) {
      const d = new Date(j);
      const boundary = new Date(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), 60, 0, 0).getTime();
      const n = Math.min(boundary, limit);
      bins[d.getHours()] += (n - j) / 1000;
      j = n > j ? n : j + 3_600_000;
    }
  }
  return bins;
}
export interface HourWindow {
  startHour: number;
  endHour: number;
  seconds: number;
  hours: number[];
}
export function bestHourWindow(bins: number[], width = 3): HourWindow | null {
  if (bins.reduce((a, b) => a + b, 0) <= 0) return null;
  let best = -Infinity;
  let bp = 0;
  for (let p = 0; p < 24; p++) {
    let s = 0;
    for (let k = 0; k < width; k++) s += bins[(p + k) % 24];
    if (s > best) {
      best = s;
      bp = p;
    }
  }
  return { startHour: bp, endHour: bp + width, seconds: best, hours: Array.from({ length: width }, (_, k) => (bp + k) % 24) };
}
export function hourLabel(hour: number): string {
  const c = ((hour % 24) + 24) % 24;
  if (c === 0) return "12 AM";
  if (c === 12) return "12 PM";
  return c < 12 ? `${c} AM` : `${c - 12} PM`;
}
export function shortHourLabel(hour: number): string {
  const c = ((hour % 24) + 24) % 24;
  if (c === 0) return "12a";
  if (c === 12) return "12p";
  return c < 12 ? `${c}a` : `${c - 12}p`;
}
export function currentStreak(totals: DayTotal[]): number {
  const set = new Set(totals.filter((t) => t.seconds > 0).map((t) => t.day));
  const now = new Date();
  let d = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  if (!set.has(localDayKey(d))) d = new Date(d.getFullYear(), d.getMonth(), d.getDate() - 1);
  let n = 0;
  while (set.has(localDayKey(d))) {
    n++;
    d = new Date(d.getFullYear(), d.getMonth(), d.getDate() - 1);
  }
  return n;
}
export interface HeatCell {
  day: string;
  seconds: number;
}
export interface HeatmapWeek {
  monday: Date;
  cells: (HeatCell | null)[];
}
export function heatmapWeeks(totals: DayTotal[], weeks = 53): HeatmapWeek[] {
  const byDay = new Map(totals.map((t) => [t.day, t.seconds]));
  const today = localDayKey(new Date());
  const last = weekStart(new Date());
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
  return r > 0.75 ? 4 : r > 0.5 ? 3 : r > 0.25 ? 2 : 1;
}
