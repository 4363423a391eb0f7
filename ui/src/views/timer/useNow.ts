// The current time for live clocks, renewed once a second while active;
// inactive, a clock keeps the time of its last tick. Every active clock on
// the page reads one shared tick, so a second's changes are drawn together
// in one frame rather than one frame per clock. While the page is hidden
// (its window closed to the tray, the heads-up panel put away) nothing is
// shown, so the tick pauses and catches up the moment the page shows again.
// A clock that shows less than seconds (minutes, a day's total) names what
// it shows: a tick redraws it only when that changes.
import { useEffect, useReducer, useRef } from "react";

type Listener = (now: number) => void;

const listeners = new Set<Listener>();
let timer: ReturnType<typeof setInterval> | null = null;

function tick() {
  const now = Date.now();
  for (const l of listeners) l(now);
}

function hidden(): boolean {
  return typeof document !== "undefined" && document.visibilityState === "hidden";
}

function run() {
  const wanted = listeners.size > 0 && !hidden();
  if (wanted && timer === null) {
    timer = setInterval(tick, 1000);
  } else if (!wanted && timer !== null) {
    clearInterval(timer);
    timer = null;
  }
}

function onVisibility() {
  if (!hidden()) tick();
  run();
}

/**
 * Calls `listener` with each tick from now on (not while the page is
 * hidden; at once when it shows again); the returned function stops.
 */
export function onTick(listener: Listener): () => void {
  if (listeners.size === 0 && typeof document !== "undefined")
    document.addEventListener("visibilitychange", onVisibility);
  listeners.add(listener);
  run();
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0 && typeof document !== "undefined")
      document.removeEventListener("visibilitychange", onVisibility);
    run();
  };
}

/**
 * The latest tick while `active`. With `shown` (what the caller draws from
 * the time), a tick that leaves it unchanged redraws nothing; any redraw
 * still reads the latest tick.
 */
export function useNow(active: boolean, shown?: (now: number) => unknown): number {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const latest = useRef<number | null>(null);
  latest.current ??= Date.now();
  const shownRef = useRef(shown);
  shownRef.current = shown;
  useEffect(() => {
    if (!active) return;
    const update = (now: number) => {
      const before = latest.current ?? now;
      latest.current = now;
      const f = shownRef.current;
      if (!f || !Object.is(f(before), f(now))) redraw();
    };
    update(Date.now());
    return onTick(update);
  }, [active]);
  return latest.current;
}
