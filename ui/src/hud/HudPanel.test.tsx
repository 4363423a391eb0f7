(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/New_York";

import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import type { Project, TimeEntry } from "../api/types";
import { deferred, installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { HudPanel } from "./HudPanel";

const entry = (id: string, start: string, end: string | null, extra: Partial<TimeEntry> = {}): TimeEntry => ({
  id,
  project_id: null,
  description: "",
  start,
  end,
  billable: true,
  tags: "",
  created_at: start,
  ...extra,
});

const project: Project = {
  id: "p1",
  name: "Website",
  client: null,
  color: "#ff0000",
  hourly_rate: null,
  budget_hours: null,
  budget_period: null,
  archived: false,
  created_at: "2024-01-01T00:00:00.000Z",
};

const at = (d: number, h: number) => new Date(2024, 4, d, h).toISOString();

let fake: FakeBridge;
let running: TimeEntry | null;
let entries: TimeEntry[];
let emits: MockInstance<FakeBridge["emit"]>;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2024, 4, 15, 10, 0));
  running = null;
  entries = [];
  fake = installFakeBridge({
    get_running_entry: () => running,
    list_entries: () => entries,
    list_projects: () => [project],
    start_timer: (a) => {
      running = entry("new", at(15, 10), null, { project_id: a.projectId as string | null, description: a.description as string });
      return running;
    },
    stop_timer: () => {
      running = null;
      return null;
    },
    show_main_window: () => null,
  });
  emits = vi.spyOn(fake, "emit");
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const loads = () => fake.names().filter((c) => c === "get_running_entry").length;

describe("HudPanel", () => {
  it("loads the last 14 days, active projects and the running entry", async () => {
    render(<HudPanel />);
    await waitFor(() => expect(loads()).toBe(1));
    const args = Object.fromEntries(fake.calls.map(([c, a]) => [c, a]));
    expect(args.list_entries).toEqual({ from: new Date(2024, 4, 1, 10).toISOString(), to: new Date(2024, 4, 16, 10).toISOString() });
    expect(args.list_projects).toEqual({ includeArchived: false });
    expect(screen.getByText("Recent work shows up here.")).toBeTruthy();
    expect(screen.getByText("Local only · nothing leaves this computer")).toBeTruthy();
  });

  it("shows a long-running timer's whole clock but only today's part in the total", async () => {
    running = entry("r", new Date(2024, 4, 14, 8).toISOString(), null, { description: "marathon" });
    render(<HudPanel />);
    await waitFor(() => expect(document.querySelector(".hud-clock")?.textContent).toBe("26:00:00"));
    expect(document.querySelector(".hud-today-value")!.textContent).toBe("10h 0m");
    expect(document.querySelector(".hud-running-proj")!.textContent).toBe("No project");
  });

  it("starts from a recent item, emits one timer-changed and shows the timer", async () => {
    entries = [
      entry("a", at(15, 8), at(15, 9), { project_id: "p1", description: "copy" }),
      entry("b", at(15, 7), at(15, 8), { project_id: "gone", description: "old" }),
    ];
    render(<HudPanel />);
    await waitFor(() => expect(document.querySelectorAll(".hud-recent")).toHaveLength(2));
    expect([...document.querySelectorAll(".hud-recent-proj")].map((e) => e.textContent)).toEqual(["Website", "No project"]);
    fireEvent.click(document.querySelectorAll(".hud-recent")[1]);
    await waitFor(() => expect(document.querySelector(".hud-running-desc")?.textContent).toBe("old"));
    expect(fake.calls.find(([c]) => c === "start_timer")![1]).toEqual({ projectId: null, description: "old" });
    expect(emits.mock.calls.map((c) => c[0])).toEqual(["timer-changed"]);
  });

  it("emits nothing, keeps its state and says why when a start fails", async () => {
    fake.handlers.start_timer = () => {
      throw "database is locked";
    };
    render(<HudPanel />);
    await waitFor(() => expect(loads()).toBe(1));
    fireEvent.click(screen.getByText(/Start timer/));
    await waitFor(() => expect(fake.names()).toContain("start_timer"));
    await act(async () => {});
    expect(emits).not.toHaveBeenCalled();
    expect(loads()).toBe(1);
    expect(screen.getByRole("alert").textContent).toBe("database is locked");
    // the next start that works clears it
    fake.handlers.start_timer = () => entry("new", at(15, 10), null);
    fireEvent.click(screen.getByText(/Start timer/));
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });

  it("keeps the last state when one of the three calls fails", async () => {
    running = entry("r", at(15, 9), null, { description: "kept" });
    render(<HudPanel />);
    await waitFor(() => expect(document.querySelector(".hud-running-desc")?.textContent).toBe("kept"));
    fake.handlers.list_projects = () => {
      throw "no";
    };
    running = null;
    act(() => fake.fire("hud-shown"));
    await waitFor(() => expect(loads()).toBe(2));
    await act(async () => {});
    expect(document.querySelector(".hud-running-desc")?.textContent).toBe("kept");
  });

  it("applies only the latest-started load, so a stopped timer never comes back", async () => {
    running = entry("r", at(15, 9), null, { description: "live" });
    render(<HudPanel />);
    await waitFor(() => expect(document.querySelector(".hud-running")).not.toBeNull());

    const slow = deferred<TimeEntry | null>();
    fake.handlers.get_running_entry = () => slow.promise;
    act(() => fake.fire("synced", 1));
    fake.handlers.get_running_entry = () => null;
    act(() => fake.fire("timer-changed"));
    await waitFor(() => expect(document.querySelector(".hud-start-blank")).not.toBeNull());
    slow.resolve(running);
    await act(async () => {});
    expect(document.querySelector(".hud-running")).toBeNull();
  });

  it("opens the main window", async () => {
    render(<HudPanel />);
    fireEvent.click(screen.getByTitle("Open Brindlecove"));
    await waitFor(() => expect(fake.names()).toContain("show_main_window"));
  });
});
