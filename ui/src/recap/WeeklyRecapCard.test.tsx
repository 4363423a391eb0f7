import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AllTimeStats, TimeEntry } from "../api/types";
import { useStore } from "../store/store";
import { deferred, installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { RECAP_KEY } from "./storage";
import { WeeklyRecapCard } from "./WeeklyRecapCard";

// Wednesday 13 May 2026; last week ran from Monday 4 May to Sunday 10 May.
const NOW = new Date(2026, 4, 13, 15);
const t = (d: number, h: number, m = 0) => new Date(2026, 4, d, h, m).toISOString();
let n = 0;
const entry = (start: string, end: string | null): TimeEntry => ({
  id: `e${++n}`, project_id: null, description: "", start, end, billable: true, tags: "", created_at: start,
});
const stats = (p: Partial<AllTimeStats> = {}): AllTimeStats => ({
  total_seconds: 1, active_days: 1, first_day: null, best_day: null, best_week: null,
  longest_session_seconds: 0, longest_session_day: null, longest_streak_days: 0, current_streak_days: 0, ...p,
});
const week = [entry(t(5, 9), t(5, 17, 5)), entry(t(6, 9), t(6, 10)), entry(new Date(2026, 3, 28, 9).toISOString(), new Date(2026, 3, 28, 9, 30).toISOString())];

let fake: FakeBridge;
beforeEach(() => {
  vi.useFakeTimers({ now: NOW, shouldAdvanceTime: true });
  localStorage.clear();
  fake = installFakeBridge({ all_time_stats: () => stats() });
  useStore.setState({ entries: week, settings: { ...useStore.getState().settings, weeklyGoalHours: 30 } });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const title = () => document.querySelector(".recap-title")?.textContent;
const sub = () => document.querySelector(".recap-sub")?.textContent;

describe("WeeklyRecapCard", () => {
  it("sums up last week", async () => {
    useStore.setState({ entries: [...week, entry(new Date(2026, 3, 28, 9).toISOString(), new Date(2026, 3, 28, 17).toISOString())] });
    render(<WeeklyRecapCard />);
    expect(title()).toBe("Your week of May 4: 9h 5m · 30% of goal ▲ 7%");
    expect(document.querySelector(".recap-title strong")!.textContent).toBe("9h 5m");
    expect(document.querySelector(".trend-chip")!.className).toBe("trend-chip up");
    expect(sub()).toBe("Best day Tuesday (8h 5m) · 100% deep work");
    await act(async () => {});
  });

  it("draws nothing when last week holds no finished time", () => {
    useStore.setState({ entries: [entry(t(12, 9), t(12, 10)), entry(t(6, 9), null)] });
    const { container } = render(<WeeklyRecapCard />);
    expect(container.innerHTML).toBe("");
    expect(fake.names()).not.toContain("all_time_stats");
  });

  it("leaves the goal out when there is none", () => {
    useStore.setState({ settings: { ...useStore.getState().settings, weeklyGoalHours: 0 } });
    render(<WeeklyRecapCard />);
    expect(title()).toBe("Your week of May 4: 9h 5m ▲ 1717%");
  });

  it("adds the records set last week", async () => {
    fake.handlers.all_time_stats = () =>
      stats({ best_day: { day: "2026-05-05", seconds: 29100 }, best_week: { day: "2026-05-04", seconds: 32700 } });
    render(<WeeklyRecapCard />);
    await waitFor(() => expect(document.querySelector(".recap-records")?.textContent).toBe(" · New record: best day ever (8h 5m), best week ever (9h 5m)"));
  });

  it("shows no records when the stats fail", async () => {
    fake.handlers.all_time_stats = () => {
      throw "database is locked";
    };
    render(<WeeklyRecapCard />);
    await act(async () => {});
    expect(document.querySelector(".recap-records")).toBeNull();
    expect(title()).toContain("Your week of May 4");
  });

  it("drops a stats answer that arrives after the card went away", async () => {
    const late = deferred<unknown>();
    fake.handlers.all_time_stats = () => late.promise;
    const { unmount } = render(<WeeklyRecapCard />);
    unmount();
    await act(async () => late.resolve(stats({ best_day: { day: "2026-05-05", seconds: 1 } })));
    // Nothing to assert on screen; the point is no update of an unmounted card.
    expect(fake.names()).toEqual(["all_time_stats"]);
  });

  it("asks again when finished entries change, not for a change that leaves them", async () => {
    render(<WeeklyRecapCard />);
    await act(async () => {});
    act(() => useStore.setState({ entries: [...week] }));
    await act(async () => {});
    expect(fake.names()).toEqual(["all_time_stats"]);
    act(() => useStore.setState((s) => ({ totalsStamp: s.totalsStamp + 1 })));
    await act(async () => {});
    expect(fake.names()).toEqual(["all_time_stats", "all_time_stats"]);
  });

  it("a dismissal holds for the rest of the week and ends on Monday", () => {
    const { unmount } = render(<WeeklyRecapCard />);
    fireEvent.click(screen.getByTitle("Dismiss"));
    expect(localStorage.getItem(RECAP_KEY)).toBe("2026-05-11");
    expect(document.querySelector(".recap-card")).toBeNull();
    unmount();

    vi.setSystemTime(new Date(2026, 4, 17, 23, 59));
    render(<WeeklyRecapCard />);
    expect(document.querySelector(".recap-card")).toBeNull();
    cleanup();

    vi.setSystemTime(new Date(2026, 4, 18, 0, 0));
    useStore.setState({ entries: [entry(t(12, 9), t(12, 10)), ...week] });
    render(<WeeklyRecapCard />);
    expect(title()).toBe("Your week of May 11: 1h 0m · 3% of goal ▼ 89%");
  });

  it("shows again after a reload when storage cannot be written", () => {
    const set = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    render(<WeeklyRecapCard />);
    fireEvent.click(screen.getByTitle("Dismiss"));
    expect(document.querySelector(".recap-card")).toBeNull();
    cleanup();
    render(<WeeklyRecapCard />);
    expect(document.querySelector(".recap-card")).not.toBeNull();
    set.mockRestore();
  });

  it("draws the records that arrive without reading the entry window again", async () => {
    const late = deferred<unknown>();
    fake.handlers.all_time_stats = () => late.promise;
    render(<WeeklyRecapCard />);
    const parse = vi.spyOn(Date, "parse");
    await act(async () => late.resolve(stats({ best_day: { day: "2026-05-05", seconds: 29100 } })));
    expect(document.querySelector(".recap-records")?.textContent).toBe(" · New record: best day ever (8h 5m)");
    expect(parse).not.toHaveBeenCalled();
    parse.mockRestore();
  });
});
