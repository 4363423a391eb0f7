(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/New_York";

import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TimeEntry } from "../../api/types";
import { DEFAULT_SETTINGS } from "../../store/settings";
import { entryWindow } from "../../store/entryWindow";
import { useStore } from "../../store/store";
import { deferred, installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { entry, project } from "../../test/records";
import { resetStore } from "../../test/storeReset";
import { TimelineView } from "./TimelineView";
import { useToasts } from "../../store/toasts";

// jsdom has no PointerEvent; a mouse event carries what the view reads.
class FakePointerEvent extends MouseEvent {
  pointerId: number;
  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 1;
  }
}
(window as unknown as { PointerEvent: unknown }).PointerEvent = FakePointerEvent;

type Listener = (reason: unknown) => void;
const nodeProcess = (globalThis as unknown as { process: { on(e: string, l: Listener): void; off(e: string, l: Listener): void } })
  .process;

const at = (d: number, h: number, mi = 0, s = 0) => new Date(2024, 4, d, h, mi, s).toISOString();
// At zoom 0 (56 px per hour) a minute is 56/60 px; the canvas top is 0 in jsdom.
const y = (h: number, mi = 0) => ((h * 60 + mi) / 60) * 56;

let fake: FakeBridge;
let stored: TimeEntry[];
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2024, 4, 15, 14, 30));
  localStorage.clear();
  resetStore();
  stored = [];
  fake = installFakeBridge({
    list_entries: () => stored,
    get_running_entry: () => null,
    read_calendar_events: () => [],
  });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const show = (entries: TimeEntry[], calendarPath = "") => {
  stored = entries;
  useStore.setState({ entries, entryRange: entryWindow(), projects: [project("p1", { name: "Acme", color: "#22aa88" })], settings: { ...DEFAULT_SETTINGS, calendarPath } });
  return render(<TimelineView />);
};
const block = (id: string) => document.querySelector(`[data-entry-id="${id}"]`) as HTMLElement;
const canvas = () => document.querySelector(".tl-content") as HTMLElement;
const updates = () => fake.calls.filter(([c]) => c === "update_entry").map(([, a]) => a);

describe("drags", () => {
  it("moves a block by whole steps, sending its own project and description", async () => {
    show([entry("a", at(15, 9, 7, 30), at(15, 10, 7, 30), { project_id: "p1", description: "Plan" })]);
    fake.handlers.update_entry = () => null;
    fireEvent.pointerDown(block("a"), { clientY: y(9, 30), button: 0 });
    fireEvent.pointerMove(canvas(), { clientY: y(9, 35) });
    fireEvent.pointerUp(canvas(), { clientY: y(9, 35) });
    await waitFor(() => expect(updates()).toHaveLength(1));
    expect(updates()[0]).toEqual({
      id: "a",
      projectId: "p1",
      description: "Plan",
      start: at(15, 9, 12),
      end: at(15, 10, 12),
    });
  });

  it("a press without movement opens the editor for the entry", () => {
    show([entry("a", at(15, 9), at(15, 10), { description: "Plan" })]);
    fireEvent.pointerDown(block("a"), { clientY: y(9, 30), button: 0 });
    fireEvent.pointerUp(canvas(), { clientY: y(9, 30) });
    expect(document.querySelector(".modal-overlay")).not.toBeNull();
    expect(updates()).toHaveLength(0);
  });

  it("Enter on a block opens its editor; a locked block takes no focus", () => {
    show([entry("a", at(15, 9), at(15, 10), { description: "Plan" }), entry("x", at(15, 13), null)]);
    expect(block("x").hasAttribute("tabindex")).toBe(false);
    expect(block("a").tabIndex).toBe(0);
    block("a").focus();
    fireEvent.keyDown(block("a"), { key: "Enter" });
    expect(screen.getByRole("heading", { name: "Edit entry" })).toBeTruthy();
    expect(updates()).toHaveLength(0);
  });

  it("a resize keeps the stored start to the second", async () => {
    show([entry("a", at(15, 9, 7, 30), at(15, 10))]);
    fake.handlers.update_entry = () => null;
    fireEvent.pointerDown(block("a").querySelector(".tl-resize")!, { clientY: y(10), button: 0 });
    fireEvent.pointerUp(canvas(), { clientY: y(11, 20) });
    await waitFor(() => expect(updates()).toHaveLength(1));
    expect(updates()[0]).toMatchObject({ start: at(15, 9, 7, 30), end: at(15, 11, 20) });
  });

  it("a resize of an entry that has left the list writes nothing", () => {
    show([entry("a", at(15, 9), at(15, 10))]);
    fireEvent.pointerDown(block("a").querySelector(".tl-resize")!, { clientY: y(10), button: 0 });
    act(() => useStore.setState({ entries: [] }));
    fireEvent.pointerUp(canvas(), { clientY: y(11) });
    expect(updates()).toHaveLength(0);
  });

  it("a drag over empty space opens the editor with the drawn times", () => {
    show([]);
    fireEvent.pointerDown(canvas(), { clientY: y(13, 2), button: 0 });
    fireEvent.pointerMove(canvas(), { clientY: y(13, 40) });
    expect(document.querySelector(".tl-ghost")).not.toBeNull();
    fireEvent.pointerUp(canvas(), { clientY: y(13, 58) });
    expect(document.querySelector(".modal-overlay")).not.toBeNull();
    expect(document.querySelector(".tl-ghost")).toBeNull();
  });

  it.each([
    ["crossing midnight", entry("x", at(14, 22), at(15, 1))],
    ["running", entry("x", at(15, 13), null)],
  ])("a press on a locked block (%s) starts nothing, not even a create underneath", (_n, e) => {
    show([e]);
    expect(block("x").classList.contains("locked")).toBe(true);
    expect(block("x").querySelector(".tl-resize")).toBeNull();
    fireEvent.pointerDown(block("x"), { clientY: y(0, 30), button: 0 });
    fireEvent.pointerMove(canvas(), { clientY: y(3) });
    fireEvent.pointerUp(canvas(), { clientY: y(3) });
    expect(document.querySelector(".tl-ghost")).toBeNull();
    expect(document.querySelector(".modal-overlay")).toBeNull();
    expect(updates()).toHaveLength(0);
  });

  it("a refused move says why and the block stays where the data puts it", async () => {
    const unhandled = vi.fn();
    nodeProcess.on("unhandledRejection", unhandled);
    show([entry("a", at(15, 9), at(15, 10))]);
    fake.handlers.update_entry = () => {
      throw "End time must be at or after the start time.";
    };
    const top = block("a").style.top;
    fireEvent.pointerDown(block("a"), { clientY: y(9, 30), button: 0 });
    fireEvent.pointerMove(canvas(), { clientY: y(11, 30) });
    expect(block("a").style.top).not.toBe(top);
    fireEvent.pointerUp(canvas(), { clientY: y(11, 30) });
    await waitFor(() => expect(updates()).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 0));
    nodeProcess.off("unhandledRejection", unhandled);
    expect(unhandled).not.toHaveBeenCalled();
    expect(block("a").style.top).toBe(top);
    expect(useToasts.getState().toasts.map((t) => t.text)).toEqual(["End time must be at or after the start time."]);
  });
});

describe("zoom", () => {
  it("reads the stored level, and + and − change and store it", () => {
    localStorage.setItem("brindlecove.timelineZoom", "2");
    show([]);
    expect(screen.getByText("4×")).toBeTruthy();
    expect(canvas().style.height).toBe(`${24 * 224}px`);
    fireEvent.click(screen.getByTitle("Zoom in (+)"));
    expect(screen.getByText("8×")).toBeTruthy();
    expect((screen.getByTitle("Zoom in (+)") as HTMLButtonElement).disabled).toBe(true);
    expect(localStorage.getItem("brindlecove.timelineZoom")).toBe("3");
    fireEvent.keyDown(window, { key: "-" });
    expect(screen.getByText("4×")).toBeTruthy();
  });

  it("the keys do nothing while a dialog is open", () => {
    show([entry("a", at(15, 9), at(15, 10))]);
    fireEvent.pointerDown(block("a"), { clientY: y(9, 30), button: 0 });
    fireEvent.pointerUp(canvas(), { clientY: y(9, 30) });
    fireEvent.keyDown(window, { key: "+" });
    expect(screen.getByText("1×")).toBeTruthy();
  });
});

describe("calendar", () => {
  it("asks for 24 hours from the day's start and shows titles as text only", async () => {
    fake.handlers.read_calendar_events = () => [
      { title: '<img src=x onerror="alert(1)">', start: at(15, 9), end: at(15, 10) },
      { title: "", start: at(15, 11), end: at(15, 12) },
    ];
    show([], "/cal.ics");
    await waitFor(() => expect(document.querySelectorAll(".tl-event")).toHaveLength(2));
    expect(fake.calls.find(([c]) => c === "read_calendar_events")![1]).toEqual({
      path: "/cal.ics",
      from: new Date(2024, 4, 15).toISOString(),
      to: new Date(new Date(2024, 4, 15).getTime() + 86_400_000).toISOString(),
    });
    const titles = [...document.querySelectorAll(".tl-event-title")].map((e) => e.textContent);
    expect(titles).toEqual(['<img src=x onerror="alert(1)">', "Event"]);
    expect(document.querySelector(".tl-event img")).toBeNull();
  });

  it("a day without a calendar is drawn once on opening", async () => {
    let commits = 0;
    useStore.setState({ entries: [], entryRange: entryWindow(), settings: { ...DEFAULT_SETTINGS, calendarPath: "" } });
    render(
      <Profiler id="timeline" onRender={() => commits++}>
        <TimelineView />
      </Profiler>,
    );
    await act(async () => {});
    expect(commits).toBe(1);
    expect(fake.calls.some(([c]) => c === "read_calendar_events")).toBe(false);
  });

  it("drops an answer for a day the user has left", async () => {
    const first = deferred<unknown>();
    const second = deferred<unknown>();
    const answers = [first, second];
    fake.handlers.read_calendar_events = () => answers.shift()!.promise;
    show([], "/cal.ics");
    fireEvent.click(screen.getByTitle("Previous day"));
    second.resolve([{ title: "Yesterday's", start: at(14, 9), end: at(14, 10) }]);
    await waitFor(() => expect(screen.getByText("Yesterday's")).toBeTruthy());
    await act(async () => first.resolve([{ title: "Today's", start: at(15, 9), end: at(15, 10) }]));
    expect(screen.queryByText("Today's")).toBeNull();
    expect(screen.getByText(/^Yesterday, /)).toBeTruthy();
  });
});
