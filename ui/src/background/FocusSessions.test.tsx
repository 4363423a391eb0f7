import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TimeEntry } from "../api/types";
import { useStore } from "../store/store";
import { entry } from "../test/records";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { resetStore } from "../test/storeReset";
import { FocusSessions } from "./FocusSessions";
import { useToasts } from "../store/toasts";

const T0 = Date.parse("2024-05-06T09:00:00.000Z");
let fake: FakeBridge;
let running: TimeEntry | null;

const later = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));
const toasts = () => useToasts.getState().toasts.map((t) => [t.kind, t.text]);
const notes = () => fake.calls.filter((c) => c[0] === "notification.notify").map((c) => c[1].title);
const stops = () => fake.names().filter((n) => n === "stop_timer").length;
const startRunning = (startMs = Date.now()) =>
  act(async () => {
    running = entry(`e${startMs}`, new Date(startMs).toISOString(), null);
    await useStore.getState().refreshRunning();
  });

beforeEach(() => {
  resetStore();
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  running = null;
  fake = installFakeBridge({
    get_running_entry: () => running,
    list_entries: () => [],
    stop_timer: () => {
      const r = running;
      running = null;
      return r;
    },
  });
  fake.services["notification.is_permission_granted"] = () => true;
  fake.services["notification.notify"] = () => null;
  useStore.getState().setSettings({ focusEnabled: true, focusMinutes: 50, breakMinutes: 10 });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("FocusSessions", () => {
  it("stops the block at 50 minutes, then ends the break 10 minutes later", async () => {
    render(<FocusSessions />);
    await startRunning();
    await later(50 * 60_000 - 1000);
    expect(stops()).toBe(0);
    await later(1000);
    expect(stops()).toBe(1);
    expect(useStore.getState().running).toBeNull();
    expect(toasts()).toEqual([["success", "Focus block done \u2014 10 minute break."]]);
    expect(fake.calls.find((c) => c[0] === "notification.notify")![1]).toEqual({
      title: "Focus block complete",
      body: "50 minutes tracked. Step away \u2014 break ends in 10 minutes.",
    });
    await later(10 * 60_000 - 2000);
    expect(notes()).toEqual(["Focus block complete"]);
    await later(2000);
    expect(toasts()).toContainEqual(["info", "Break's over \u2014 jump back in when ready."]);
    expect(notes()).toEqual(["Focus block complete", "Break's over"]);
  });

  it("a timer started during the break cancels the break message", async () => {
    render(<FocusSessions />);
    await startRunning();
    await later(50 * 60_000);
    await later(3 * 60_000);
    await startRunning();
    await later(15 * 60_000);
    expect(notes()).toEqual(["Focus block complete"]);
  });

  it("switched on while a timer has run two hours, it stops at the next tick", async () => {
    useStore.getState().setSettings({ focusEnabled: false });
    render(<FocusSessions />);
    await startRunning(T0 - 2 * 3_600_000);
    await later(5000);
    expect(stops()).toBe(0);
    act(() => useStore.getState().setSettings({ focusEnabled: true }));
    await later(1000);
    expect(stops()).toBe(1);
  });

  it("a failed stop shows its text and is tried again on the next tick", async () => {
    let fail = true;
    fake.handlers.stop_timer = () => {
      if (fail) throw "database is locked";
      running = null;
      return null;
    };
    render(<FocusSessions />);
    await startRunning(T0 - 50 * 60_000);
    await later(1000);
    expect(toasts()).toEqual([["error", "Could not stop the focus block: database is locked"]]);
    fail = false;
    await later(1000);
    expect(stops()).toBe(2);
    expect(toasts()[toasts().length - 1]).toEqual(["success", "Focus block done \u2014 10 minute break."]);
  });

  it("denied notifications leave the toasts; nothing else is shown", async () => {
    fake.services["notification.is_permission_granted"] = () => false;
    fake.services["notification.request_permission"] = () => "denied";
    render(<FocusSessions />);
    await startRunning(T0 - 50 * 60_000);
    await later(1000);
    expect(toasts()).toEqual([["success", "Focus block done \u2014 10 minute break."]]);
    expect(notes()).toEqual([]);
  });

  it("stops the block and ends the break while the window is hidden", async () => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    try {
      render(<FocusSessions />);
      await startRunning();
      document.dispatchEvent(new Event("visibilitychange"));
      await later(50 * 60_000);
      expect(stops()).toBe(1);
      await later(10 * 60_000);
      expect(notes()).toEqual(["Focus block complete", "Break's over"]);
    } finally {
      delete (document as unknown as Record<string, unknown>).visibilityState;
    }
  });

  it("with focus sessions off, a timer runs on", async () => {
    useStore.getState().setSettings({ focusEnabled: false });
    render(<FocusSessions />);
    await startRunning();
    await later(3 * 3_600_000);
    expect(stops()).toBe(0);
  });
});
