// The toast queue: numbering, the four kept, the listeners and the timers.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dismissToast, resetToasts, showToast, subscribeToasts, useToasts } from "./toasts";

beforeEach(() => resetToasts());
afterEach(() => vi.useRealTimers());

describe("toasts", () => {
  it("numbers toasts from 1, keeps the last four and tells every listener", () => {
    vi.useFakeTimers();
    const seen: number[][] = [];
    const stop = subscribeToasts((t) => seen.push(t.map((x) => x.id)));
    for (let i = 0; i < 5; i++) showToast("info", `t${i}`);
    expect(useToasts.getState().toasts.map((t) => t.id)).toEqual([2, 3, 4, 5]);
    expect(seen[0]).toEqual([]);
    expect(seen[seen.length - 1]).toEqual([2, 3, 4, 5]);
    stop();
    dismissToast(3);
    expect(seen[seen.length - 1]).toEqual([2, 3, 4, 5]);
  });

  it("removes info after 3.8 s and errors after 6 s; a toast pushed out stays gone", () => {
    vi.useFakeTimers();
    showToast("info", "first");
    showToast("error", "bad");
    for (let i = 0; i < 3; i++) showToast("success", `s${i}`);
    expect(useToasts.getState().toasts.map((t) => t.text)).toEqual(["bad", "s0", "s1", "s2"]);
    vi.advanceTimersByTime(3799);
    expect(useToasts.getState().toasts).toHaveLength(4);
    vi.advanceTimersByTime(1);
    expect(useToasts.getState().toasts.map((t) => t.text)).toEqual(["bad"]);
    vi.advanceTimersByTime(6000 - 3800 - 1);
    expect(useToasts.getState().toasts).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(useToasts.getState().toasts).toEqual([]);
  });
});
