// @vitest-environment jsdom
// Figures that depend on the present follow a fake clock across midnight
// and a week boundary with no timer running, and after the page was hidden.
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setBridge } from "../bridge";
import { DailyReviewCard } from "../review/DailyReviewCard";
import { REVIEW_STORAGE_KEY } from "../review/reviewRecord";
import { entryWindow } from "../store/entryWindow";
import { useStore } from "../store/store";
import { installFakeBridge } from "../test/fakeBridge";
import { entry, project } from "../test/records";
import { resetStore } from "../test/storeReset";
import { ReportsView } from "../views/reports/ReportsView";
import { TimelineView } from "../views/timeline/TimelineView";
import { TimerView } from "../views/timer/TimerView";

// Sunday 19 May 2024, two minutes before the midnight that starts a week.
const local = (d: number, h: number, mi = 0) => new Date(2024, 4, d, h, mi);
const iso = (d: number, h: number, mi = 0) => local(d, h, mi).toISOString();
const SUNDAY_LATE = local(19, 23, 58);

const SAT = entry("sat", iso(18, 10), iso(18, 11), { description: "saturday work" });
const SUN = entry("sun", iso(19, 10), iso(19, 12), { description: "sunday work" });

function setHidden(hidden: boolean) {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
  act(() => {
    document.dispatchEvent(new Event("visibilitychange"));
  });
}

const advance = (ms: number) =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });

beforeEach(() => {
  vi.useFakeTimers({ now: SUNDAY_LATE });
  localStorage.clear();
  resetStore();
  installFakeBridge({
    daily_totals: () => [
      { day: "2024-05-18", seconds: 3600 },
      { day: "2024-05-19", seconds: 7200 },
    ],
    // The core's streak: Saturday and Sunday, also on Monday before any time.
    all_time_stats: () => ({
      total_seconds: 10800, active_days: 2, first_day: "2024-05-18", best_day: null, best_week: null,
      longest_session_seconds: 7200, longest_session_day: "2024-05-19", longest_streak_days: 2, current_streak_days: 2,
    }),
    list_activity: () => [],
    list_entries: () => useStore.getState().entries,
    get_running_entry: () => useStore.getState().running,
    read_calendar_events: () => [],
  });
  useStore.setState({
    ready: true,
    projects: [project("p1")],
    entries: [SUN, SAT],
    entryRange: entryWindow(),
    settings: { ...useStore.getState().settings, weeklyGoalHours: 0, dailyReviewEnabled: false },
  });
});
afterEach(() => {
  cleanup();
  setHidden(false);
  setBridge(null);
  vi.useRealTimers();
});

const tiles = () => [...document.querySelectorAll(".today-tile-value")].map((t) => t.textContent);
const dayLabels = () => [...document.querySelectorAll(".day-label")].map((t) => t.textContent);

describe("the timer view over midnight into a new week", () => {
  it("moves Today, This week, the day labels, the streak and the recap with no timer running", async () => {
    render(<TimerView />);
    await advance(0);
    expect(tiles()).toEqual(["2h 0m", "3h 0m", "2 days"]);
    expect(dayLabels()).toEqual(["Today", "Yesterday"]);
    expect(document.querySelector(".recap-card")).toBeNull();

    await advance(3 * 60_000);
    expect(tiles()).toEqual(["0m", "0m", "2 days"]);
    expect(dayLabels()).toEqual(["Yesterday", "Saturday, May 18"]);
    expect(document.querySelector(".recap-title")?.textContent).toContain("3h 0m");
  });

  it("catches up when the page shows again after being hidden over midnight", async () => {
    render(<TimerView />);
    await advance(0);
    setHidden(true);
    await advance(10 * 60_000);
    expect(tiles()[0]).toBe("2h 0m");
    setHidden(false);
    await advance(0);
    expect(tiles()[0]).toBe("0m");
    expect(dayLabels()[0]).toBe("Yesterday");
  });
});

describe("other views over midnight", () => {
  it("the reports' This week starts again on Monday", async () => {
    render(<ReportsView />);
    await advance(0);
    expect(document.querySelector(".hero-value")!.textContent).toBe("3h 0m");
    await advance(3 * 60_000);
    expect(document.querySelector(".hero-value")!.textContent).toBe("0m");
  });

  it("the timeline's Today is the new day", async () => {
    render(<TimelineView />);
    await advance(0);
    expect(document.querySelector(".day-nav-label")!.textContent).toBe("Today, May 19");
    expect(document.querySelector('[data-entry-id="sun"]')).not.toBeNull();
    await advance(3 * 60_000);
    expect(document.querySelector(".day-nav-label")!.textContent).toBe("Today, May 20");
    expect(document.querySelector('[data-entry-id="sun"]')).toBeNull();
  });

  it("the review's day turns at the review hour", async () => {
    vi.setSystemTime(local(19, 16, 59));
    localStorage.removeItem(REVIEW_STORAGE_KEY);
    const settings = { ...useStore.getState().settings, dailyReviewEnabled: true, dailyReviewHour: 17 };
    useStore.setState({ autoTracking: true, rules: [{ id: "r", match_type: "app", pattern: "Code", project_id: "p1", created_at: "" }], settings });
    installFakeBridge({
      list_activity: (a) => [
        { id: String(a.from), app: "Code", detail: null, start: String(a.from), end: new Date(Date.parse(String(a.from)) + 3600_000).toISOString(), created_at: "" },
      ],
    });
    render(<DailyReviewCard />);
    await advance(0);
    expect(screen.getByText("Yesterday, already drafted")).toBeTruthy();
    await advance(2 * 60_000);
    expect(screen.getByText("Today, already drafted")).toBeTruthy();
  });
});

describe("the timeline's running block", () => {
  it("ends at the now line, also minutes later", async () => {
    vi.setSystemTime(local(19, 14, 0));
    const running = entry("run", iso(19, 13), null);
    useStore.setState({ entries: [running], running });
    render(<TimelineView />);
    await advance(0);
    const check = () => {
      const block = document.querySelector('[data-entry-id="run"]') as HTMLElement;
      const end = parseFloat(block.style.top) + parseFloat(block.style.height);
      const now = parseFloat((document.querySelector(".tl-now") as HTMLElement).style.top);
      expect(end).toBeCloseTo(now, 3);
      return now;
    };
    const first = check();
    await advance(10 * 60_000);
    expect(check()).toBeGreaterThan(first);
  });
});
