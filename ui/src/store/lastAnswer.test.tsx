// @vitest-environment jsdom
// Kept answers fill a view again at once, and never after the data they were
// read from changed.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setBridge } from "../bridge";
import { deferred, installFakeBridge } from "../test/fakeBridge";
import { entry } from "../test/records";
import { resetStore } from "../test/storeReset";
import { TodayStrip } from "../views/timer/TodayStrip";
import { keepAnswer, lastAnswer } from "./lastAnswer";
import { useStore } from "./store";

const NOW = new Date(2026, 4, 14, 12, 0);

beforeEach(() => {
  resetStore();
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});
afterEach(() => {
  cleanup();
  setBridge(null);
  vi.useRealTimers();
});

describe("lastAnswer", () => {
  it.each([
    ["the same stamp, day and shell", () => {}, true],
    ["a later stamp", () => {}, false, 8],
    ["the next day", () => vi.setSystemTime(new Date(2026, 4, 15, 0, 1)), false],
    ["another shell", () => installFakeBridge({}), false],
  ])("after %s finds %s", (_name, change, found, stamp = 7) => {
    installFakeBridge({});
    keepAnswer("k", 7, [1, 2]);
    change();
    expect(lastAnswer("k", stamp) !== undefined).toBe(found);
  });

  it("gives back the kept object for an equal answer and the fresh one otherwise", () => {
    installFakeBridge({});
    const first = keepAnswer("k", 1, [{ day: "a", seconds: 1 }]);
    expect(keepAnswer("k", 2, [{ day: "a", seconds: 1 }])).toBe(first);
    expect(lastAnswer("k", 2)).toBe(first);
    const other = [{ day: "a", seconds: 2 }];
    expect(keepAnswer("k", 3, other)).toBe(other);
  });
});

describe("a view with a kept answer", () => {
  const streak = () => document.querySelectorAll(".today-tile-value")[2].textContent;
  const records = (current_streak_days: number) => ({
    total_seconds: 3600, active_days: current_streak_days, first_day: "2026-05-13", best_day: null, best_week: null,
    longest_session_seconds: 3600, longest_session_day: "2026-05-13", longest_streak_days: 2, current_streak_days,
  });

  it("mounts filled, and after a write that changed finished entries waits for the fresh figure", async () => {
    const day = (d: number, h: number) => new Date(2026, 4, d, h).toISOString();
    const run = entry("run", day(14, 12), null);
    let running: unknown = null;
    const late = deferred<unknown>();
    let answer: () => unknown = () => records(1);
    installFakeBridge({
      list_projects: () => [],
      list_entries: () => [entry("a", day(13, 9), day(13, 10))],
      get_running_entry: () => running,
      all_time_stats: () => answer(),
      start_timer: () => (running = run),
      stop_timer: () => {
        running = null;
        return { ...run, end: new Date(2026, 4, 14, 12, 30).toISOString() };
      },
      get_auto_tracking: () => false,
      get_browser_detail: () => false,
      list_rules: () => [],
    });
    await useStore.getState().init();

    render(<TodayStrip />);
    await act(async () => {});
    expect(streak()).toBe("1 day");
    cleanup();

    answer = () => late.promise;
    render(<TodayStrip />);
    expect(streak()).toBe("1 day");
    cleanup();

    // A stop finishes an entry today: the kept streak is no longer current.
    await useStore.getState().startTimer(null, "");
    vi.setSystemTime(new Date(2026, 4, 14, 12, 30));
    await useStore.getState().stopRunning();
    render(<TodayStrip />);
    expect(streak()).toBe("…");
    await act(async () => late.resolve(records(2)));
    expect(streak()).toBe("2 days");
  });
});
