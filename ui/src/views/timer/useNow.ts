// The current time for live clocks, renewed once a second while active;
// inactive, a clock keeps the time of its last tick. Every active clock on
// the page reads one shared tick, so a second's changes are drawn together
// in one frame rather than one frame per clock. While the page is hidden
// (its window closed to the tray, the heads-up panel put away) nothing is
// shown, so the tick pauses and catches up the moment the page shows again.
import { useEffect, useState } from "react";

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

function subscribe(listener: Listener): () => void {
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

export function useNow(active: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return;
    setNow(Date.now());
    return subscribe(setNow);
  }, [active]);
  return now;
}
