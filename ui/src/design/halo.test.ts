// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HALO_PERIOD_MS, HALO_STEPS, stepHalo } from "./halo";

const SLOT = HALO_PERIOD_MS / HALO_STEPS;
const stepOf = (el: HTMLElement) => el.style.getPropertyValue("--halo-step");

describe("stepHalo", () => {
  let focus = true;
  const stops: (() => void)[] = [];
  const halo = () => {
    const el = document.createElement("span");
    stops.push(stepHalo(el));
    return el;
  };

  beforeEach(() => {
    focus = true;
    vi.useFakeTimers();
    // A period's start, so each step falls on a whole slot from here.
    vi.setSystemTime(HALO_PERIOD_MS * 1_000_000);
    vi.spyOn(document, "hasFocus").mockImplementation(() => focus);
  });
  afterEach(() => {
    for (const stop of stops.splice(0)) stop();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    vi.useRealTimers();
  });

  it("takes the seven steps at their moments, round again, on one timer for every halo", () => {
    const a = halo();
    const b = halo();
    const seen: string[] = [stepOf(a)];
    for (let i = 0; i < HALO_STEPS; ++i) {
      vi.advanceTimersByTime(Math.ceil(SLOT));
      seen.push(stepOf(a));
      expect(stepOf(b)).toBe(stepOf(a));
    }
    expect(seen).toEqual(["0", "1", "2", "3", "4", "5", "6", "0"]);
    expect(vi.getTimerCount()).toBe(1);
  });

  it("sets no timer once the last halo is gone", () => {
    halo();
    halo();
    for (const stop of stops.splice(0)) stop();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("rests while the page has no focus, and goes on at the step of the moment when it has it again", () => {
    const el = halo();
    focus = false;
    window.dispatchEvent(new Event("blur"));
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(3 * SLOT + 1);
    expect(stepOf(el)).toBe("0");

    focus = true;
    window.dispatchEvent(new Event("focus"));
    expect(stepOf(el)).toBe("3");
    expect(vi.getTimerCount()).toBe(1);
  });

  it("takes no step with reduced motion: the halo stays unseen", () => {
    vi.stubGlobal("matchMedia", (q: string) => ({ matches: q.includes("reduce") }));
    const el = halo();
    vi.advanceTimersByTime(HALO_PERIOD_MS);
    expect(stepOf(el)).toBe("");
    expect(vi.getTimerCount()).toBe(0);
  });
});
