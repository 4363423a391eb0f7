// @vitest-environment jsdom
(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/St_Johns";

import { act, cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DayTotal, TimeEntry } from "../api/types";
import { localDayKey } from "../format/dates";
import { installFakeCore, type FakeCore } from "../test/fakeCore";
import { resetStore } from "../test/storeReset";
import { ReportsView } from "../views/reports/ReportsView";
import { TodayStrip } from "../views/timer/TodayStrip";
import { noteTotalsStep } from "./dayTotalsPatch";
import { runStartBeyond } from "./streak";
import { useStore } from "./store";

// Wednesday 15 May 2024, 10:30 local.
const NOW = new Date(2024, 4, 15, 10, 30);
const dayBack = (n: number) => new Date(2024, 4, 15 - n);
const run = (from: number, to: number): DayTotal[] => {
  const out: DayTotal[] = [];
  for (let k = from; k >= to; k--) out.push({ day: localDayKey(dayBack(k)), seconds: 60 });
  return out;
};

describe("runStartBeyond", () => {
  it.each([
    ["a short run", run(10, 0), null],
    ["no run", [] as DayTotal[], null],
    ["a run of 360 days from yesterday", run(360, 1), dayBack(360)],
    ["a run of 361 days to today", run(360, 0), dayBack(360)],
    ["a run one day short of the limit", run(359, 0), null],
    ["a long run broken by a day of 0 seconds", [...run(400, 101), { day: localDayKey(dayBack(100)), seconds: 0 }, ...run(99, 0)], null],
  ])("%s", (_name, totals, first) => {
    expect(runStartBeyond(totals, NOW)).toEqual(first);
  });
});

// Time on every day for two years before today and today: the run is 731 days.
let n = 0;
function everyDay(days: number): TimeEntry[] {
  const out: TimeEntry[] = [];
  for (let k = days; k >= 0; k--) {
    const d = dayBack(k);
    // Early on each day: the year's first day is cut at 10:30 and holds none of it.
    const start = new Date(d.getFullYear(), d.getMonth(), d.getDate(), 8).toISOString();
    const end = new Date(d.getFullYear(), d.getMonth(), d.getDate(), 9).toISOString();
    out.push({ id: `e${++n}`, project_id: null, description: "", start, end, billable: true, tags: "", created_at: start });
  }
  return out;
}

describe("the current streak in the views", () => {
  let core: FakeCore;
  beforeEach(() => {
    vi.useFakeTimers({ now: NOW, shouldAdvanceTime: true });
    resetStore();
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  const install = (entries: TimeEntry[]) => {
    core = installFakeCore(entries, {
      all_time_stats: () => ({
        total_seconds: 1, active_days: 1, first_day: null, best_day: null, best_week: null,
        longest_session_seconds: 0, longest_session_day: null, longest_streak_days: 731,
      }),
      list_activity: () => [],
    });
    useStore.setState({ totalsStamp: 1 });
  };
  const tile = () => document.querySelectorAll(".today-tile-value")[2]?.textContent;
  const hero = () => document.querySelector(".report-hero")?.textContent ?? "";

  it("counts the whole run of two years, the same in the timer's tile and the reports' hero", async () => {
    install(everyDay(730));
    const strip = render(<TodayStrip />);
    await waitFor(() => expect(tile()).toBe("731 days"));
    strip.unmount();
    render(<ReportsView />);
    await waitFor(() => expect(hero()).toContain("731 days"));
    expect(hero()).not.toContain("…");
  });

  it("reads the days before the year once, and not at all for a run inside the year", async () => {
    install(everyDay(30));
    render(<TodayStrip />);
    await waitFor(() => expect(tile()).toBe("31 days"));
    expect(core.bridge.names().filter((c) => c === "daily_totals")).toHaveLength(1);
  });

  it("reads the days before the year again only after a write among them", async () => {
    install(everyDay(730));
    const early = () => core.bridge.calls.filter(([c, a]) => c === "daily_totals" && String(a?.from).startsWith("1970")).length;
    render(<TodayStrip />);
    await waitFor(() => expect(tile()).toBe("731 days"));
    expect(early()).toBe(1);
    const step = (stamp: number, at: Date) => {
      noteTotalsStep(stamp, [{ lo: at.getTime(), hi: at.getTime() + 60_000 }]);
      act(() => useStore.setState({ totalsStamp: stamp }));
    };
    // A stop today.
    step(2, new Date(2024, 4, 15, 9));
    await waitFor(() => expect(tile()).toBe("731 days"));
    expect(early()).toBe(1);
    // An edit of a day two years back.
    step(3, new Date(2022, 5, 1, 9));
    await waitFor(() => expect(early()).toBe(2));
    await waitFor(() => expect(tile()).toBe("731 days"));
  });

  it("ends the run at the day without time before the year", async () => {
    const entries = everyDay(730).filter((e) => localDayKey(new Date(e.start)) !== localDayKey(dayBack(500)));
    install(entries);
    render(<TodayStrip />);
    await waitFor(() => expect(tile()).toBe("500 days"));
  });

  it("shows no figure while the days before the year are being read", async () => {
    install(everyDay(730));
    let release = () => {};
    const answer = core.bridge.handlers.daily_totals;
    core.bridge.handlers.daily_totals = (a) =>
      (a.from as string).startsWith("1970") ? new Promise((r) => (release = () => r(answer(a)))) : answer(a);
    render(<TodayStrip />);
    await waitFor(() => expect(core.bridge.calls.filter(([c]) => c === "daily_totals")).toHaveLength(2));
    expect(tile()).toBe("…");
    release();
    await waitFor(() => expect(tile()).toBe("731 days"));
  });
});
