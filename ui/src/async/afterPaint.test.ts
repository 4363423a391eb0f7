import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PAINT_WAIT_MS, afterPaint } from "./afterPaint";

describe("afterPaint", () => {
  let frames: FrameRequestCallback[] = [];
  const frame = () => {
    const due = frames;
    frames = [];
    for (const f of due) f(0);
  };

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    frames = [];
    vi.stubGlobal("requestAnimationFrame", (f: FrameRequestCallback) => frames.push(f));
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it("runs once, in a task after the second frame", () => {
    const fn = vi.fn();
    afterPaint(fn);
    frame();
    vi.advanceTimersByTime(0);
    expect(fn).not.toHaveBeenCalled();
    frame();
    expect(fn).not.toHaveBeenCalled();
    vi.advanceTimersByTime(0);
    expect(fn).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(PAINT_WAIT_MS);
    expect(fn).toHaveBeenCalledTimes(1);
  });

  it("runs at the time limit on a page that paints no frames", () => {
    const fn = vi.fn();
    afterPaint(fn);
    vi.advanceTimersByTime(PAINT_WAIT_MS - 1);
    expect(fn).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(fn).toHaveBeenCalledTimes(1);
    frame();
    frame();
    vi.advanceTimersByTime(0);
    expect(fn).toHaveBeenCalledTimes(1);
  });
});
