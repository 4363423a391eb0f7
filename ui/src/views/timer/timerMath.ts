// Figures of the timer view: today's total, this week's total against the
// goal, and the entry window grouped by the local day of each start.

export interface TimedEntry {
  start: string;
  end?: string | null;
}

const pad = (n: number) => String(n).padStart(2, "0");

// Local helpers; they follow the shared date rules exactly.
function overlap(aStart: number, aEnd: number, bStart: number, bEnd: number): number {
  const lo = Math.max(aStart, bStart);
  const hi = Math.min(aEnd, bEnd);
  return hi > lo ? Math.floor((hi - lo) / 1000) : 0;
}

function dayKey(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

function elapsed(entry: TimedEntry, nowMs: number): number {
  const end = entry.end ? Date.parse(entry.end) : nowMs;
  return Math.max(0, Math.floor((end - Date.parse(entry.start)) / 1000));
}

// Time of the entries inside the local day of nowMs; a running entry counts
// up to now.
export function todaySeconds(entries: readonly TimedEntry[], nowMs: number): number {
  const now = new Date(nowMs);
  const from = new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
  const to = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
  let sum = 0;
  for (const e of entries) {
    sum += overlap(Date.parse(e.start), e.end ? Date.parse(e.end) : nowMs, from, to);
  }
  return sum;
}

// Finished time of this Monday-to-Monday week plus the running entry's part
// up to now.
export function weekTotal(entries: readonly TimedEntry[], running: TimedEntry | null, nowMs: number): number {
  const now = new Date(nowMs);
  const back = (now.getDay() + 6) % 7;
  const monday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - back);
  const nextMonday = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + 7);
  let finished = 0;
  for (const e of entries) {
    if (!e.end) continue;
    finished += overlap(Date.parse(e.start), Date.parse(e.end), monday.getTime(), nextMonday.getTime());
  }
  const live = running ? overlap(Date.parse(running.start), nowMs, monday.getTime(), nowMs) : 0;
  return finished + live;
}

// The goal meter: width in percent (not rounded) and its text; null when
// there is no goal.
export function weekGoal(totalSeconds: number, goalHours: number): { percent: number; text: string } | null {
  if (!(goalHours > 0)) return null;
  const percent = Math.min(100, (totalSeconds / (goalHours * 3600)) * 100);
  return { percent, text: `${Math.round(percent)}% of your ${goalHours}h goal` };
}

export interface DayGroup<E extends TimedEntry> {
  key: string;
  seconds: number;
  entries: E[];
}

// Groups in store order (newest start first), newest day first; a running
// entry adds nothing to its day, and an entry across midnight counts whole
// on its start day.
export function dayGroups<E extends TimedEntry>(entries: readonly E[]): DayGroup<E>[] {
  const byKey = new Map<string, DayGroup<E>>();
  for (const e of entries) {
    const key = dayKey(Date.parse(e.start));
    let group = byKey.get(key);
    if (!group) byKey.set(key, (group = { key, seconds: 0, entries: [] }));
    group.entries.push(e);
    if (e.end) group.seconds += elapsed(e, 0);
  }
  return [...byKey.values()].sort((a, b) => (a.key < b.key ? 1 : a.key > b.key ? -1 : 0));
}
