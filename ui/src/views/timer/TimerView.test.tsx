(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/New_York";

import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Project, TimeEntry } from "../../api/types";
import { useStore } from "../../store/store";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { TimerView } from "./TimerView";

// The real time ranges, counted: each drawn row formats its own.
const ranges = vi.hoisted(() => ({ n: 0 }));
vi.mock("../../format/format", async (real) => {
  const m = await real<typeof import("../../format/format")>();
  return { ...m, formatTimeRange: (e: Parameters<typeof m.formatTimeRange>[0]) => (ranges.n++, m.formatTimeRange(e)) };
});

const local = (d: number, h: number, mi = 0) => new Date(2024, 4, d, h, mi).toISOString();

const project = (id: string, name: string, archived = false): Project => ({
  id,
  name,
  client: null,
  color: "#123456",
  hourly_rate: null,
  budget_hours: null,
  budget_period: null,
  archived,
  created_at: "2024-01-01T00:00:00.000Z",
});

let n = 0;
const entry = (start: string, end: string | null, extra: Partial<TimeEntry> = {}): TimeEntry => ({
  id: `e${++n}`,
  project_id: null,
  description: "",
  start,
  end,
  billable: true,
  tags: "",
  created_at: start,
  ...extra,
});

let fake: FakeBridge;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2024, 4, 15, 10, 30));
  fake = installFakeBridge({
    all_time_stats: () => null,
    start_timer: () => entry(local(15, 10, 30), null),
    stop_timer: () => null,
    list_entries: () => useStore.getState().entries,
    get_running_entry: () => null,
  });
  useStore.setState({
    view: "timer",
    projects: [project("p1", "Website"), project("old", "Legacy", true)],
    entries: [],
    running: null,
    settings: { ...useStore.getState().settings, weeklyGoalHours: 30, focusEnabled: false },
  });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const text = (selector: string) => [...document.querySelectorAll(selector)].map((e) => e.textContent);
const desc = () => screen.getByPlaceholderText("What are you working on?") as HTMLInputElement;
const projectSelect = () => document.querySelector(".timer-bar select") as HTMLSelectElement;

describe("TimerView", () => {
  it("shows the welcome only while the entry window is empty", async () => {
    render(<TimerView />);
    expect(screen.getByText("Your time, kept close")).toBeTruthy();
    expect(document.querySelector(".day-group")).toBeNull();
    act(() => useStore.setState({ entries: [entry(local(15, 9), local(15, 10))] }));
    expect(screen.queryByText("Your time, kept close")).toBeNull();
    expect(text(".day-label")).toEqual(["Today"]);
  });

  it("counts an entry across midnight whole on its start day and only its today part in the tile", () => {
    useStore.setState({ entries: [entry(local(14, 23), local(15, 1))] });
    render(<TimerView />);
    expect(text(".day-label")).toEqual(["Yesterday"]);
    expect(text(".day-total")).toEqual(["2h 0m"]);
    expect(text(".today-tile-value")[0]).toBe("1h 0m");
  });

  it("gives a running entry's group 0m while its row counts", () => {
    const running = entry(local(15, 9, 30), null);
    useStore.setState({ entries: [running], running });
    render(<TimerView />);
    expect(text(".day-total")).toEqual(["0m"]);
    expect(text(".entry-dur")).toEqual(["1h 0m"]);
    expect(text(".entry-range")[0]).toMatch(/ – now$/);
    expect(document.querySelector(".entry-row.running .icon-btn[title=Resume]")).toBeNull();
    expect(text(".today-tile-sub")[0]).toBe("timer running");
  });

  it("shows the goal meter full once the goal is passed, and the hint without a goal", () => {
    useStore.setState({ entries: [entry(local(13, 0), local(14, 16))] });
    render(<TimerView />);
    expect((document.querySelector(".week-meter-fill") as HTMLElement).style.width).toBe("100%");
    expect(text(".today-tile-sub")[1]).toBe("100% of your 30h goal");
    act(() => useStore.getState().setSettings({ weeklyGoalHours: 0 }));
    expect(document.querySelector(".week-meter")).toBeNull();
    expect(text(".today-tile-sub")[1]).toBe("set a weekly goal in Reports");
  });

  const records = (current_streak_days: unknown) => ({
    total_seconds: 60, active_days: 1, first_day: null, best_day: null, best_week: null,
    longest_session_seconds: 60, longest_session_day: null, longest_streak_days: 4, current_streak_days,
  });

  it.each([
    [1, "1 day"],
    [4, "4 days"],
    [0, "0 days"],
    // An answer without a count draws none.
    [undefined, "0 days"],
    ["4", "0 days"],
  ])("shows the core's current streak %#", async (count, shown) => {
    fake.handlers.all_time_stats = () => records(count);
    render(<TimerView />);
    await waitFor(() => expect(text(".today-tile-value")[2]).toBe(shown));
    expect(fake.names()).not.toContain("daily_totals");
  });

  it("shows a streak of 0 days when the records fail", async () => {
    fake.handlers.all_time_stats = () => {
      throw "database is locked";
    };
    render(<TimerView />);
    expect(text(".today-tile-value")[2]).toBe("…");
    await waitFor(() => expect(text(".today-tile-value")[2]).toBe("0 days"));
    expect(fake.names()).toContain("all_time_stats");
  });
});

describe("TimerView on a long entry window", () => {
  // One observer per sentinel; `reach` plays the list's end scrolling near.
  let observed: { callback: IntersectionObserverCallback; target: Element | null }[] = [];
  beforeEach(() => {
    observed = [];
    vi.stubGlobal(
      "IntersectionObserver",
      class {
        private entry: { callback: IntersectionObserverCallback; target: Element | null };
        constructor(callback: IntersectionObserverCallback) {
          this.entry = { callback, target: null };
          observed.push(this.entry);
        }
        observe(target: Element) {
          this.entry.target = target;
        }
        disconnect() {
          this.entry.target = null;
        }
      },
    );
  });
  afterEach(() => vi.unstubAllGlobals());

  const reach = () => {
    const live = observed.filter((o) => o.target);
    expect(live).toHaveLength(1);
    act(() =>
      live[0].callback([{ isIntersecting: true, target: live[0].target } as IntersectionObserverEntry], {} as IntersectionObserver),
    );
  };

  // 30 days of 10 entries each, newest first.
  const month = () =>
    Array.from({ length: 300 }, (_, i) => entry(local(15 - Math.floor(i / 10), 18 - (i % 10)), local(15 - Math.floor(i / 10), 18 - (i % 10), 30)));

  it("draws whole days a few screens at a time as the end comes near", () => {
    useStore.setState({ entries: month() });
    render(<TimerView />);
    expect(document.querySelectorAll(".entry-row")).toHaveLength(40);
    expect(text(".day-label")[0]).toBe("Today");
    for (let step = 1; step <= 6; step++) {
      reach();
      expect(document.querySelectorAll(".entry-row")).toHaveLength(40 + 40 * step);
    }
    reach();
    expect(document.querySelectorAll(".entry-row")).toHaveLength(300);
    expect(document.querySelector(".day-more")).toBeNull();
    expect(observed.filter((o) => o.target)).toHaveLength(0);
  });

  it("cuts a busy day at the rows and draws the rest of it as the end comes near", () => {
    // 15 May: 200 entries of two minutes, 20:00 back to 13:22, then a day of ten.
    const busy = Array.from({ length: 200 }, (_, i) => entry(local(15, 20, -2 * i), local(15, 20, 1 - 2 * i)));
    useStore.setState({ entries: [...busy, ...month().slice(10, 20)] });
    render(<TimerView />);
    expect(document.querySelectorAll(".entry-row")).toHaveLength(40);
    expect(text(".day-label")).toEqual(["Today"]);
    expect(text(".day-total")).toEqual(["3h 20m"]);
    for (let step = 1; step <= 4; step++) {
      reach();
      expect(document.querySelectorAll(".entry-row")).toHaveLength(40 + 40 * step);
    }
    reach();
    expect(document.querySelectorAll(".entry-row")).toHaveLength(210);
    expect(text(".day-label")).toEqual(["Today", "Yesterday"]);
    expect(document.querySelector(".day-more")).toBeNull();
  });

  it("draws only the row that a start adds or a stop changes", () => {
    const list = month();
    useStore.setState({ entries: list });
    ranges.n = 0;
    render(<TimerView />);
    const perRow = ranges.n / 40;
    const running = entry(local(15, 19), null);
    ranges.n = 0;
    act(() => useStore.setState({ entries: [running, ...list], running }));
    expect(document.querySelectorAll(".entry-row.running")).toHaveLength(1);
    expect(ranges.n).toBe(perRow);
    ranges.n = 0;
    act(() => useStore.setState({ entries: [{ ...running, end: local(15, 19, 30) }, ...list], running: null }));
    expect(document.querySelectorAll(".entry-row.running")).toHaveLength(0);
    expect(ranges.n).toBe(perRow);
  });

  it("keeps what was drawn when the entries reload", () => {
    useStore.setState({ entries: month() });
    render(<TimerView />);
    reach();
    act(() => useStore.setState({ entries: month() }));
    expect(document.querySelectorAll(".entry-row")).toHaveLength(80);
  });
});

describe("TimerBar", () => {
  it("takes every reload of the running entry and keeps its text when it stops elsewhere", async () => {
    const running = entry(local(15, 9), null, { description: "deep work", project_id: "old" });
    useStore.setState({ entries: [running], running });
    render(<TimerView />);
    expect(desc().value).toBe("deep work");
    fireEvent.change(desc(), { target: { value: "typed over" } });
    act(() => useStore.setState({ running: { ...running } }));
    expect(desc().value).toBe("deep work");

    // Enter while a timer runs does nothing.
    fireEvent.keyDown(desc(), { key: "Enter" });
    expect(fake.names()).not.toContain("start_timer");

    act(() => useStore.setState({ running: null }));
    expect(desc().value).toBe("deep work");
    fireEvent.click(screen.getByText("Start"));
    await waitFor(() => expect(fake.names()).toContain("start_timer"));
    // "old" is archived: the drop-down cannot show it, so Start does not send it.
    expect(projectSelect().value).toBe("");
    expect(fake.calls.find(([c]) => c === "start_timer")![1]).toEqual({ projectId: null, description: "deep work" });
  });

  it.each([
    ["an active project", "p1", "p1"],
    ["an archived project", "old", null],
    ["a deleted project", "gone", null],
  ])("after a stop elsewhere, Start sends what the drop-down shows: %s", async (_what, id, sent) => {
    const running = entry(local(15, 9), null, { description: "x", project_id: id });
    useStore.setState({ entries: [running], running });
    render(<TimerView />);
    act(() => useStore.setState({ running: null }));
    expect(projectSelect().value).toBe(sent ?? "");
    fireEvent.click(screen.getByText("Start"));
    await waitFor(() => expect(fake.names()).toContain("start_timer"));
    expect(fake.calls.find(([c]) => c === "start_timer")![1]).toEqual({ projectId: sent, description: "x" });
  });


  it("starts with Enter and clears the bar after a stop", async () => {
    render(<TimerView />);
    fireEvent.change(desc(), { target: { value: "  write  " } });
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "p1" } });
    fireEvent.keyDown(desc(), { key: "Enter" });
    await waitFor(() => expect(fake.names()).toContain("start_timer"));
    expect(fake.calls.find(([c]) => c === "start_timer")![1]).toEqual({ projectId: "p1", description: "  write  " });

    const running = entry(local(15, 10), null, { description: "write", project_id: "p1" });
    act(() => useStore.setState({ running, entries: [running] }));
    fireEvent.click(screen.getByText("Stop"));
    await waitFor(() => expect(desc().value).toBe(""));
    expect(fake.calls.find(([c]) => c === "stop_timer")![1]).toEqual({ id: running.id });
  });

  it("offers only active projects while an archived one's row keeps its name", () => {
    const running = entry(local(15, 9), null, { project_id: "old" });
    useStore.setState({ entries: [running], running });
    render(<TimerView />);
    const options = [...document.querySelectorAll(".timer-bar option")].map((o) => o.textContent);
    expect(options).toEqual(["No project", "Website"]);
    expect(text(".entry-project")).toEqual(["Legacy"]);
  });

  it("flips focus sessions and counts the block down while a timer runs", () => {
    const running = entry(local(15, 10), null);
    useStore.setState({ entries: [running], running });
    render(<TimerView />);
    const toggle = document.querySelector(".focus-toggle") as HTMLButtonElement;
    expect(toggle.title).toBe("Turn on focus sessions");
    fireEvent.click(toggle);
    expect(useStore.getState().settings.focusEnabled).toBe(true);
    expect(toggle.className).toBe("focus-toggle on");
    expect(toggle.title).toBe(`Focus sessions on (${useStore.getState().settings.focusMinutes} min blocks)`);
    const left = useStore.getState().settings.focusMinutes * 60 - 1800;
    expect(text(".focus-left")[0]).toBe(
      [Math.floor(left / 3600), Math.floor((left % 3600) / 60), left % 60].map((x) => String(x).padStart(2, "0")).join(":"),
    );
  });
});

describe("EntryRow", () => {
  it("shows description, chips and tags, resumes and deletes", async () => {
    fake.handlers.delete_entry = () => null;
    const e = entry(local(15, 8), local(15, 9), { description: "", project_id: "p1", billable: false, tags: "a,b" });
    useStore.setState({ entries: [e] });
    render(<TimerView />);
    expect(text(".entry-desc")).toEqual(["No descriptionnon-billable"]);
    expect(text(".tag-chip")).toEqual(["#a", "#b"]);
    fireEvent.click(screen.getByTitle("Resume"));
    fireEvent.click(screen.getByTitle("Delete"));
    await waitFor(() => expect(fake.names()).toContain("delete_entry"));
    expect(fake.calls.find(([c]) => c === "start_timer")![1]).toEqual({ projectId: "p1", description: "" });
    expect(fake.calls.find(([c]) => c === "delete_entry")![1]).toEqual({ id: e.id });
  });

  it("opens the editor for a row and closes it again", () => {
    const e = entry(local(15, 8), local(15, 9), { description: "read" });
    useStore.setState({ entries: [e] });
    render(<TimerView />);
    fireEvent.click(screen.getByText("read"));
    expect(screen.getByRole("heading", { name: "Edit entry" })).toBeTruthy();
    fireEvent.click(screen.getByText("Cancel"));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByText("Manual"));
    expect(screen.getByRole("heading", { name: "Add entry" })).toBeTruthy();
  });

  it.each([["Enter"], [" "]])("opens the editor from the keyboard with %j on a row, not on its buttons", (key) => {
    const e = entry(local(15, 8), local(15, 9), { description: "read" });
    useStore.setState({ entries: [e] });
    render(<TimerView />);
    const row = document.querySelector(".entry-row") as HTMLElement;
    expect(row.tabIndex).toBe(0);
    fireEvent.keyDown(row.querySelector(".icon-btn")!, { key });
    expect(screen.queryByRole("dialog")).toBeNull();
    row.focus();
    fireEvent.keyDown(row, { key });
    expect(screen.getByRole("heading", { name: "Edit entry" })).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(row);
  });
});

describe("the bar's clock", () => {
  it("follows each tick, shows 00:00:00 at every stop and widens for long runs", () => {
    vi.useRealTimers();
    vi.useFakeTimers(); // its intervals too
    vi.setSystemTime(new Date(2024, 4, 15, 10, 30, 5));
    const first = entry(local(15, 10, 30), null);
    useStore.setState({ running: first, entries: [first] });
    const { container } = render(<TimerView />);
    const clock = () => container.querySelector(".timer-clock") as HTMLElement;
    expect(clock().textContent).toBe("00:00:05");
    act(() => vi.advanceTimersByTime(3000));
    expect(clock().textContent).toBe("00:00:08");

    act(() => useStore.setState({ running: null }));
    expect(clock().textContent).toBe("00:00:00");
    act(() => vi.advanceTimersByTime(2000));
    expect(clock().textContent).toBe("00:00:00");

    // A second run, then a stop again: the stopped text is not the last tick's.
    const second = entry(local(15, 10, 30), null);
    act(() => useStore.setState({ running: second }));
    expect(clock().textContent).toBe("00:00:10");
    act(() => useStore.setState({ running: null }));
    expect(clock().textContent).toBe("00:00:00");

    const long = entry(new Date(2024, 4, 10, 8, 30, 10).toISOString(), null);
    act(() => useStore.setState({ running: long }));
    expect(clock().textContent).toBe("122:00:00");
    const box = clock().parentElement as HTMLElement;
    expect(box.style.width).toMatch(/118px/);
    expect(box.style.width).toMatch(/\b1ch\b/);
  });
});
