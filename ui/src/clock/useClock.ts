// The shared present as React hooks: a component redraws when its grain of
// the clock moves, and at no other tick.
import { useCallback, useSyncExternalStore } from "react";
import { dayKeyNow, hourKeyNow, minuteNow, subscribe } from "./clock";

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
