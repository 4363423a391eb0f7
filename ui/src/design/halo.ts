// The halos of the running dots take their steps from one timer here, not
// from a CSS animation: even a stepped animation kept the engine's display
// refresh running, sixty wake-ups a second in both processes for the seven
// changes of a 1.6 s pulse. The timer runs only while a halo is on the page
// and the page does not rest (rest.ts), and never with reduced motion. Every
// halo takes the same step at the same moment, so two cost the frames of
// one. A halo reads its step from the custom property --halo-step (0 to 6;
// unset, the halo is unseen).
import { useCallback, useRef } from "react";
import { resting } from "./rest";

export const HALO_STEPS = 7;
export const HALO_PERIOD_MS = 1600;
const SLOT_MS = HALO_PERIOD_MS / HALO_STEPS;

const halos = new Set<HTMLElement>();
let timer: ReturnType<typeof setTimeout> | null = null;
let listening = false;

/** The step every halo shows at `now` (milliseconds since the epoch). */
export function haloStep(now: number): number {
  return Math.floor((now % HALO_PERIOD_MS) / SLOT_MS) % HALO_STEPS;
}

function still(): boolean {
  const reduced = typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
  return reduced || resting(document);
}

function draw() {
  const step = String(haloStep(Date.now()));
  for (const el of halos) if (el.style.getPropertyValue("--halo-step") !== step) el.style.setProperty("--halo-step", step);
}

function schedule() {
  if (timer !== null) clearTimeout(timer);
  timer = null;
  if (halos.size === 0 || still()) return;
  const now = Date.now();
  const wait = SLOT_MS * (haloStep(now) + 1) - (now % HALO_PERIOD_MS);
  timer = setTimeout(tick, Math.max(1, Math.ceil(wait)));
}

function tick() {
  timer = null;
  draw();
  schedule();
}

// Focus, blur and visibility start and stop the steps.
function onPageChange() {
  if (!still()) draw();
  schedule();
}

function listen(on: boolean) {
  if (on === listening) return;
  listening = on;
  const change = on ? "addEventListener" : "removeEventListener";
  window[change]("focus", onPageChange);
  window[change]("blur", onPageChange);
  document[change]("visibilitychange", onPageChange);
}

/** Steps `el`'s halo with the others until the returned function is called. */
export function stepHalo(el: HTMLElement): () => void {
  halos.add(el);
  listen(true);
  if (!still()) draw();
  schedule();
  return () => {
    halos.delete(el);
    if (halos.size === 0) listen(false);
    schedule();
  };
}

/** A ref for an element with a halo: it steps while the element is mounted. */
export function useHalo<T extends HTMLElement>(): (el: T | null) => void {
  const stop = useRef<(() => void) | null>(null);
  return useCallback((el: T | null) => {
    stop.current?.();
    stop.current = el ? stepHalo(el) : null;
  }, []);
}
