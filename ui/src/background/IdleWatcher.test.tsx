import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TimeEntry } from "../api/types";
import { formatTime } from "../format/format";
import { useStore } from "../store/store";
import { entry } from "../test/records";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { resetStore } from "../test/storeReset";
import { IdleWatcher } from "./IdleWatcher";
import { useToasts } from "../store/toasts";

const T0 = Date.parse("2024-05-06T14:00:00.000Z");
let fake: FakeBridge;
let lastInput = T0;
let running: TimeEntry | null;

const later = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));
const setRunning = (r: TimeEntry | null) => act(() => void useStore.setState({ running: (running = r) }));
const notifications = () => fake.calls.filter((c) => c[0] === "notification.notify").map((c) => c[1]);

beforeEach(() => {
  resetStore();
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  lastInput = T0;
  running = null;
  fake = installFakeBridge({
    get_idle_seconds: () => (Date.now() - lastInput) / 1000,
    get_running_entry: () => running,
    list_entries: () => [],
    update_entry: (a) => {
      running = null;
      return { ...entry(String(a.id), String(a.start), String(a.end)) };
    },
  });
  fake.services["notification.is_permission_granted"] = () => true;
  fake.services["notification.notify"] = () => null;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// Away from now for `seconds`, then one input and a poll to notice it.
async function awayFor(seconds: number) {
  lastInput = Date.now();
  await later(seconds * 1000);
  lastInput = Date.now();
  await later(4000);
}

describe("IdleWatcher", () => {
  it("offers the away time and Discard ends the entry where it began", async () => {
    const e = entry("e1", new Date(T0).toISOString(), null, { project_id: "p1", description: "Write", billable: false, tags: "a" });
    render(<IdleWatcher />);
    await setRunning(e);
    await later(60_000);
    const since = Date.now();
    await awayFor(400);
    expect(screen.getByRole("heading").textContent).toBe("You were away");
    expect(document.querySelector(".idle-body")!.textContent).toBe(
      `No activity for 6m (since ${formatTime(new Date(since).toISOString())}) while the timer kept running. Keep that time, or discard it?`,
    );
    await act(async () => void fireEvent.click(screen.getByText("Discard idle time")));
    const sent = fake.calls.find((c) => c[0] === "update_entry")![1];
    expect(sent).toEqual({
      id: "e1",
      projectId: "p1",
      description: "Write",
      start: e.start,
      end: new Date(since).toISOString(),
    });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("a short break, or one with the prompt off, offers nothing", async () => {
    render(<IdleWatcher />);
    await setRunning(entry("e1", new Date(T0).toISOString(), null));
    await awayFor(290);
    expect(screen.queryByRole("dialog")).toBeNull();
    act(() => useStore.getState().setSettings({ idleEnabled: false }));
    await awayFor(900);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("Keep it and a click beside the dialog close the prompt and send nothing", async () => {
    render(<IdleWatcher />);
    await setRunning(entry("e1", new Date(T0).toISOString(), null));
    await awayFor(360);
    fireEvent.click(screen.getByText("Keep it"));
    expect(screen.queryByRole("dialog")).toBeNull();
    await awayFor(360);
    fireEvent.click(document.querySelector(".idle-modal")!);
    expect(screen.queryByRole("dialog")).not.toBeNull();
    fireEvent.click(document.querySelector(".modal-overlay")!);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(fake.names()).not.toContain("update_entry");
  });

  it("a failed discard leaves the prompt open and says why", async () => {
    fake.handlers.update_entry = () => {
      throw "database is locked";
    };
    render(<IdleWatcher />);
    await setRunning(entry("e1", new Date(T0).toISOString(), null));
    await awayFor(360);
    await act(async () => void fireEvent.click(screen.getByText("Discard idle time")));
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(useToasts.getState().toasts.map((t) => [t.kind, t.text])).toEqual([["error", "database is locked"]]);
  });

  it("a prompt is dropped when its entry stops; the next timer shows none", async () => {
    render(<IdleWatcher />);
    await setRunning(entry("e1", new Date(T0).toISOString(), null));
    await awayFor(360);
    expect(screen.getByRole("dialog")).toBeTruthy();
    await setRunning(null);
    expect(screen.queryByRole("dialog")).toBeNull();
    await setRunning(entry("e2", new Date(Date.now()).toISOString(), null));
    await later(8000);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("an idle reading that answers after its watch ended is ignored", async () => {
    let answer!: (v: number) => void;
    render(<IdleWatcher />);
    await setRunning(entry("e1", new Date(T0).toISOString(), null));
    await later(4000); // first reading: 4 s
    lastInput = Date.now() - 600_000;
    await later(4000); // 10 minutes idle
    fake.handlers.get_idle_seconds = () => new Promise<number>((r) => (answer = r));
    await later(4000);
    await setRunning(entry("e2", new Date(Date.now()).toISOString(), null));
    await act(async () => answer(0.5));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("nudges once per entry, also with the idle prompt off", async () => {
    act(() => useStore.getState().setSettings({ idleEnabled: false, nudgeAfterHours: 1 }));
    render(<IdleWatcher />);
    await setRunning(entry("e1", new Date(T0).toISOString(), null));
    await later(3_600_000 + 8000);
    expect(notifications()).toEqual([
      { title: "Timer still running", body: "Brindlecove has been tracking for 1h 0m. Still working?" },
    ]);
    await later(3_600_000);
    expect(notifications()).toHaveLength(1);
    await setRunning(entry("e2", new Date(T0).toISOString(), null));
    await later(4000);
    expect(notifications()).toHaveLength(2);
  });

  it("an away period older than the entry is counted from its start", async () => {
    act(() => useStore.getState().setSettings({ idleThresholdMin: 1 }));
    lastInput = T0 - 3_600_000; // idle here for an hour before a synced timer arrived
    render(<IdleWatcher />);
    const start = new Date(T0 - 90_000).toISOString();
    await setRunning(entry("e1", start, null));
    await later(8000);
    lastInput = Date.now();
    await later(4000);
    await act(async () => void fireEvent.click(screen.getByText("Discard idle time")));
    const sent = fake.calls.find((c) => c[0] === "update_entry")![1];
    expect(sent.end).toBe(start);
  });
});
