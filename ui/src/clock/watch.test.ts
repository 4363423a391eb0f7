// @vitest-environment jsdom
// Background checks keep the clock's time while the page is hidden; what is
// drawn pauses, and still learns on showing what changed meanwhile.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { subscribe, watch, type Grain } from "./clock";

let state: DocumentVisibilityState = "visible";
function setVisibility(next: DocumentVisibilityState) {
  state = next;
  document.dispatchEvent(new Event("visibilitychange"));
}
const stops: (() => void)[] = [];

beforeEach(() => {
  vi.useFakeTimers({ now: new Date(2024, 4, 15, 10, 0, 30) });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
  state = "visible";
});
afterEach(() => {
  stops.splice(0).forEach((stop) => stop());
  delete (document as unknown as Record<string, unknown>).visibilityState;
  vi.useRealTimers();
});

function count(kind: typeof subscribe, grain: Grain) {
  const seen: number[] = [];
  stops.push(kind(grain, (now) => seen.push(now)));
  return seen;
}

describe("the clock while the page is hidden", () => {
  it.each([
    ["second", 90_000, 90],
    ["minute", 90_000, 2],
  ] as const)("a background %s keeps coming; a drawn one waits", (grain, ms, calls) => {
    const background = count(watch, grain);
    const drawn = count(subscribe, grain);
    setVisibility("hidden");
    vi.advanceTimersByTime(ms);
    expect(background).toHaveLength(calls);
    expect(drawn).toHaveLength(0);
  });

  it("tells a drawn minute on showing even though a background one already saw it turn", () => {
    const background = count(watch, "minute");
    const drawn = count(subscribe, "minute");
    setVisibility("hidden");
    vi.advanceTimersByTime(60_000);
    expect(background).toHaveLength(1);
    setVisibility("visible");
    expect(drawn).toEqual([Date.now()]);
    expect(background).toHaveLength(1);
  });

  it("leaves no timer once the last listener of either kind stops", () => {
    const stopDrawn = subscribe("second", () => {});
    const stopBackground = watch("minute", () => {});
    stopDrawn();
    expect(vi.getTimerCount()).toBe(1);
    stopBackground();
    expect(vi.getTimerCount()).toBe(0);
  });
});
