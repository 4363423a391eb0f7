// @vitest-environment jsdom
// Kept answers fill a view again at once, and never after the data they were
// read from changed.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setBridge } from "../bridge";
import { deferred, installFakeBridge } from "../test/fakeBridge";
import { installFakeCore } from "../test/fakeCore";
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

  it("mounts filled, and after a write that changed finished entries waits for the fresh figure", async () => {
    const day = (d: number) => new Date(2026, 4, d, 9).toISOString();
    const core = installFakeCore([entry("a", day(13), new Date(2026, 4, 13, 10).toISOString())]);
    let totals = [{ day: "2026-05-13", seconds: 3600 }];
    const late = deferred<unknown>();
    let answer: () => unknown = () => totals;
    core.bridge.handlers.daily_totals = () => answer();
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
    totals = [...totals, { day: "2026-05-14", seconds: 1800 }];
    await act(async () => late.resolve(totals));
    expect(streak()).toBe("2 days");
  });
});
