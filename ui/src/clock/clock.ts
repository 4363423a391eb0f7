// One shared source of the present for the figures that depend on it: the
// local day (today's totals, this week, "Today"/"Yesterday", the streak),
// the local hour (the daily review's day) and, for views that draw the
// present moment, the minute. One timer serves every listener; it wakes at
// the next boundary any listener needs (at most every five minutes, so a
// clock set forward or a suspended machine is noticed), and the page
// showing again after being hidden checks at once. Listeners are told only
// when their own figure changed.
import { localDayKey } from "../format";

export type Grain = "day" | "hour" | "minute";

const LONGEST_WAIT_MS = 5 * 60_000;

type Listener = () => void;
const listeners: Record<Grain, Set<Listener>> = { day: new Set(), hour: new Set(), minute: new Set() };
let timer: ReturnType<typeof setTimeout> | null = null;
let watchingVisibility = false;

const pad2 = (n: number) => String(n).padStart(2, "0");
let seen: Record<Grain, string> = keys(new Date());

function keys(d: Date): Record<Grain, string> {
  const day = localDayKey(d);
  const hour = `${day}T${pad2(d.getHours())}`;
  return { day, hour, minute: `${hour}:${pad2(d.getMinutes())}` };
}

// The value a listener of that grain reads: the day key, the hour key, or
// the current minute's start in milliseconds.
export function dayKeyNow(): string {
  return localDayKey(new Date());
}
export function hourKeyNow(): string {
  return keys(new Date()).hour;
}
export function minuteNow(): number {
  return Math.floor(Date.now() / 60_000) * 60_000;
}

function total(): number {
  return listeners.day.size + listeners.hour.size + listeners.minute.size;
}

// Milliseconds to the next boundary of the finest grain anyone listens to.
function wait(now: Date): number {
  let next: number;
  if (listeners.minute.size > 0) {
    next = new Date(now.getFullYear(), now.getMonth(), now.getDate(), now.getHours(), now.getMinutes() + 1).getTime();
  } else {
    next = new Date(now.getFullYear(), now.getMonth(), now.getDate(), now.getHours() + 1).getTime();
  }
  const ms = next - now.getTime();
  return Math.min(LONGEST_WAIT_MS, Math.max(1, Number.isFinite(ms) ? ms : LONGEST_WAIT_MS));
}

function schedule() {
  if (timer !== null) clearTimeout(timer);
  timer = null;
  if (total() === 0 || hidden()) return;
  timer = setTimeout(check, wait(new Date()));
}

// Tells the listeners whose figure moved since the last look.
function check() {
  const now = keys(new Date());
  const changed = (["day", "hour", "minute"] as const).filter((g) => now[g] !== seen[g]);
  seen = now;
  for (const g of changed) for (const l of [...listeners[g]]) l();
  schedule();
}

function hidden(): boolean {
  return typeof document !== "undefined" && document.visibilityState === "hidden";
}

function onVisibility() {
  if (hidden()) schedule();
  else check();
}

export function subscribe(grain: Grain, listener: Listener): () => void {
  if (total() === 0) {
    seen = keys(new Date());
    if (typeof document !== "undefined" && !watchingVisibility) {
      document.addEventListener("visibilitychange", onVisibility);
      watchingVisibility = true;
    }
  }
  listeners[grain].add(listener);
  schedule();
  return () => {
    listeners[grain].delete(listener);
    if (total() === 0 && watchingVisibility) {
      document.removeEventListener("visibilitychange", onVisibility);
      watchingVisibility = false;
    }
    schedule();
  };
}
