// One shared source of the present for everything that depends on it: the
// local day (today's totals, this week, "Today"/"Yesterday", the streak),
// the local hour (the daily review's day), the minute (views that draw the
// present moment, the daily review's check) and the second (running clocks,
// the focus block and its break). One timer serves every listener: while
// anyone wants seconds it ticks once a second, so a second's changes are
// drawn together in one frame; otherwise it wakes at the next boundary any
// listener needs (at most every five minutes, so a clock set forward or a
// suspended machine is noticed). Listeners are told only when their own
// figure changed; second listeners at every tick.
//
// Two kinds of listener: what is drawn (`subscribe`) pauses while the page
// is hidden (its window closed to the tray, the heads-up panel put away)
// and catches up the moment it shows again; background checks (`watch`:
// the focus block, the daily review's notification) keep their time while
// hidden, since their point is to reach a user who is not looking.
import { localDayKey, pad2 } from "../format/dates";

export type Grain = "day" | "hour" | "minute" | "second";

const LONGEST_WAIT_MS = 5 * 60_000;
const SECOND_MS = 1000;

type Listener = (now: number) => void;
type Keys = Record<Exclude<Grain, "second">, string>;

interface Audience {
  listeners: Record<Grain, Set<Listener>>;
  // The figures this audience was last told, so a change is told once.
  seen: Keys;
}

let timeout: ReturnType<typeof setTimeout> | null = null;
let interval: ReturnType<typeof setInterval> | null = null;
let watchingVisibility = false;

function keys(d: Date): Keys {
  const day = localDayKey(d);
  const hour = `${day}T${pad2(d.getHours())}`;
  return { day, hour, minute: `${hour}:${pad2(d.getMinutes())}` };
}

const audience = (): Audience => ({
  listeners: { day: new Set(), hour: new Set(), minute: new Set(), second: new Set() },
  seen: keys(new Date()),
});
const drawn = audience();
const background = audience();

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

function size(a: Audience, grain?: Grain): number {
  const l = a.listeners;
  return grain ? l[grain].size : l.day.size + l.hour.size + l.minute.size + l.second.size;
}

function hidden(): boolean {
  return typeof document !== "undefined" && document.visibilityState === "hidden";
}

// The audiences the timer serves right now.
function served(): Audience[] {
  return hidden() ? [background] : [drawn, background];
}

// Milliseconds to the next boundary of the finest grain anyone served listens to.
function wait(now: Date, minute: boolean): number {
  const next = minute
    ? new Date(now.getFullYear(), now.getMonth(), now.getDate(), now.getHours(), now.getMinutes() + 1)
    : new Date(now.getFullYear(), now.getMonth(), now.getDate(), now.getHours() + 1);
  const ms = next.getTime() - now.getTime();
  return Math.min(LONGEST_WAIT_MS, Math.max(1, Number.isFinite(ms) ? ms : LONGEST_WAIT_MS));
}

function schedule() {
  const audiences = served();
  const seconds = audiences.some((a) => size(a, "second") > 0);
  if (seconds) {
    // A running tick is kept, so listeners coming and going never shift it.
    if (timeout !== null) clearTimeout(timeout);
    timeout = null;
    interval ??= setInterval(check, SECOND_MS);
    return;
  }
  if (interval !== null) clearInterval(interval);
  interval = null;
  if (timeout !== null) clearTimeout(timeout);
  timeout = null;
  if (!audiences.some((a) => size(a) > 0)) return;
  const minute = audiences.some((a) => size(a, "minute") > 0);
  timeout = setTimeout(check, wait(new Date(), minute));
}

function tell(a: Audience, nowMs: number, now: Keys) {
  const changed = (["day", "hour", "minute"] as const).filter((g) => now[g] !== a.seen[g]);
  a.seen = now;
  for (const g of changed) for (const l of [...a.listeners[g]]) l(nowMs);
  for (const l of [...a.listeners.second]) l(nowMs);
}

// Tells the listeners served whose figure moved since their last look.
function check() {
  if (timeout !== null) clearTimeout(timeout);
  timeout = null;
  const nowMs = Date.now();
  const now = keys(new Date(nowMs));
  for (const a of served()) tell(a, nowMs, now);
  schedule();
}

function onVisibility() {
  if (hidden()) schedule();
  else check();
}

function add(a: Audience, grain: Grain, listener: Listener): () => void {
  if (size(drawn) + size(background) === 0 && typeof document !== "undefined" && !watchingVisibility) {
    document.addEventListener("visibilitychange", onVisibility);
    watchingVisibility = true;
  }
  // An audience starts from the present: what it draws now is already current.
  if (size(a) === 0) a.seen = keys(new Date());
  a.listeners[grain].add(listener);
  schedule();
  return () => {
    a.listeners[grain].delete(listener);
    if (size(drawn) + size(background) === 0 && watchingVisibility) {
      document.removeEventListener("visibilitychange", onVisibility);
      watchingVisibility = false;
    }
    schedule();
  };
}

/**
 * Calls `listener` when the grain's figure changes (for "second", at each
 * tick) with the time of that tick, not while the page is hidden and at
 * once when it shows again; the returned function stops.
 */
export function subscribe(grain: Grain, listener: Listener): () => void {
  return add(drawn, grain, listener);
}

/** The shared second for what is drawn: `subscribe("second", listener)`. */
export function onTick(listener: Listener): () => void {
  return subscribe("second", listener);
}

/**
 * Like `subscribe`, for a background check: it is called while the page
 * is hidden too.
 */
export function watch(grain: Grain, listener: Listener): () => void {
  return add(background, grain, listener);
}
