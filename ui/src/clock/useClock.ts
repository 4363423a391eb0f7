// The shared present as React hooks: a component redraws when its grain of
// the clock moves, and at no other tick.
import { useCallback, useEffect, useReducer, useRef, useSyncExternalStore } from "react";
import { dayKeyNow, hourKeyNow, minuteNow, onTick, subscribe } from "./clock";

const never = () => () => {};

/** Today's local day key; redraws at the next local midnight. */
export function useToday(): string {
  return useSyncExternalStore(
    useCallback((l: () => void) => subscribe("day", l), []),
    dayKeyNow,
    dayKeyNow,
  );
}

/** The local hour as "YYYY-MM-DDTHH"; redraws when the hour turns. */
export function useHourKey(): string {
  return useSyncExternalStore(
    useCallback((l: () => void) => subscribe("hour", l), []),
    hourKeyNow,
    hourKeyNow,
  );
}

/** The start of the current minute (ms), renewed each minute while active. */
export function useMinute(active: boolean): number {
  const sub = useCallback((l: () => void) => subscribe("minute", l), []);
  return useSyncExternalStore(active ? sub : never, minuteNow, minuteNow);
}

/**
 * The latest second's tick while `active`, for live clocks; inactive, a
 * clock keeps the time of its last tick. With `shown` (what the caller
 * draws from the time: minutes, a day's total), a tick that leaves it
 * unchanged redraws nothing; any redraw still reads the latest tick.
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
