import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TimeEntry } from "../api/types";
import { setBridge } from "../bridge";
import { SWITCH_WAIT_MS, useStore } from "../store/store";
import { deferred, installFakeBridge, listenerCount, type FakeBridge } from "../test/fakeBridge";
import { entry, project } from "../test/records";
import { resetStore } from "../test/storeReset";
import { focusableIn } from "../dialog/dialogStack";
import { AppShell } from "./AppShell";

let fake: FakeBridge;
let running: TimeEntry | null;

// The store's reloads; the timer view asks for its records on its own.
const storeCalls = (fake: FakeBridge) => fake.names().filter((c) => c !== "all_time_stats");

function setup(over: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  running = null;
  fake = installFakeBridge({
    list_projects: () => [project("p1")],
    list_entries: () => (running ? [running] : []),
    get_running_entry: () => running,
    get_auto_tracking: () => false,
    get_browser_detail: () => false,
    list_rules: () => [],
    start_timer: () => (running = entry("e1", "2024-05-01T09:00:00.000Z", null)),
    stop_timer: () => {
      const done = { ...running!, end: "2024-05-01T10:00:00.000Z" };
      running = null;
      return done;
    },
    ...over,
  });
  fake.services["app.version"] = () => "0.26.1";
  fake.services["window.start_dragging"] = () => null;
}

async function renderReady() {
  render(<AppShell />);
  await screen.findByRole("heading", { name: "Timer" });
}

const key = (k: string, init: KeyboardEventInit = {}, target: Element = document.body) =>
  act(() => {
    fireEvent.keyDown(target, { key: k, ...init });
  });

beforeEach(() => {
  resetStore();
  setup();
});

afterEach(() => {
  cleanup();
  setBridge(null);
  vi.useRealTimers();
});

describe("frame and sidebar", () => {
  it("shows Loading… until the first load, then the timer view", async () => {
    render(<AppShell />);
    expect(screen.getByText("Loading…")).toBeTruthy();
    await screen.findByRole("heading", { name: "Timer" });
    expect(screen.queryByText("Loading…")).toBeNull();
    expect(fake.names().filter((n) => n === "list_projects")).toHaveLength(1);
  });

  it("lists the eight views in order and switches on a click", async () => {
    await renderReady();
    const nav = screen.getByRole("navigation");
    const labels = within(nav).getAllByRole("button").map((b) => b.textContent);
    expect(labels).toEqual([
      "Timer", "Timeline", "Projects", "Reports", "Activity", "Invoices", "Team", "Settings",
    ]);
    fireEvent.click(within(nav).getByRole("button", { name: "Reports" }));
    expect(await screen.findByRole("heading", { name: "Reports" })).toBeTruthy();
    expect(within(nav).getByRole("button", { name: "Reports" }).className).toBe("nav-item active");
  });

  it("opens every view at the top of the main area, whatever the last one was scrolled to", async () => {
    await renderReady();
    const main = document.querySelector(".main") as HTMLElement;
    // jsdom lays nothing out; a plain property stands for the offset.
    Object.defineProperty(main, "scrollTop", { value: 1662, writable: true });
    await key("4", { ctrlKey: true });
    await screen.findByRole("heading", { name: "Reports" });
    expect(main.scrollTop).toBe(0);
    main.scrollTop = 900;
    fireEvent.click(within(screen.getByRole("navigation")).getByRole("button", { name: "Timer" }));
    await screen.findByRole("heading", { name: "Timer" });
    expect(main.scrollTop).toBe(0);
  });

  it("shows the version line once the shell gave it, and leaves it out on failure", async () => {
    await renderReady();
    expect(await screen.findByText("v0.26.1")).toBeTruthy();
    expect(screen.getByText("Local only")).toBeTruthy();
    cleanup();
    delete fake.services["app.version"];
    await renderReady();
    await act(async () => {});
    expect(document.querySelector(".version-note")).toBeNull();
  });

  it("a failed first load shows the error as text with a usable sidebar", async () => {
    setup({ list_entries: () => { throw "<b>no such table</b>: time_entries"; } });
    render(<AppShell />);
    const err = await screen.findByText("Something went wrong: <b>no such table</b>: time_entries");
    expect(err.closest(".empty.error")).toBeTruthy();
    expect(document.querySelector("b")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Projects" }));
    await waitFor(() => expect(useStore.getState().view).toBe("projects"));
    expect(screen.queryByRole("heading", { name: "Projects" })).toBeNull();
  });
});

describe("a view switch", () => {
  // The main area's text after every change the page made to it.
  function watchMain(): string[] {
    const seen: string[] = [];
    const main = document.querySelector(".main")!;
    new MutationObserver(() => seen.push(main.textContent ?? "")).observe(main, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
    });
    return seen;
  }
  const rated = project("p1", { client: "Harbor Co", hourly_rate: 50 });
  const member = {
    id: "m1", member: "Ada Quill", from_ts: "2025-01-01T00:00:00.000Z", to_ts: "2025-01-31T23:59:59.999Z",
    total_seconds: 7200, total_amount: 0, imported_at: "2025-02-01T00:00:00.000Z",
  };
  const now = Date.now();

  it.each([
    ["5", "Activity", { list_activity: () => [{ id: "a", app: "Quillwright", domain: null, start: new Date(now - 60000).toISOString(), end: new Date(now).toISOString() }] }, "Quillwright"],
    ["6", "Invoices", { preview_invoice: () => [{ project: "Dockside", hours: 2, rate: 50, amount: 100 }], get_client_billing: () => "Pier 4", list_invoices: () => [] }, "Dockside"],
    ["7", "Team", { list_team_summary: () => ({ members: [member], rows: [] }) }, "Ada Quill"],
    ["8", "Settings", { get_sync_info: () => ({ folder: "/srv/shared-sync", last: null, device: "abcdef0123", auto: false, has_pass: false }) }, "/srv/shared-sync"],
  ] as const)("with Ctrl+%s draws %s once, already with its answers", async (k, heading, handlers, text) => {
    setup({ list_projects: () => [rated], ...handlers });
    await renderReady();
    const seen = watchMain();
    await key(k, { ctrlKey: true });
    await screen.findByRole("heading", { name: heading });
    await act(async () => {});
    const shown = seen.filter((t) => t.startsWith(heading));
    expect(shown.length).toBeGreaterThan(0);
    expect(shown.filter((t) => !t.includes(text))).toEqual([]);
  });

  it("keeps the view shown until the answers came, and a later switch wins", async () => {
    const team = deferred<unknown>();
    setup({ list_team_summary: () => team.promise });
    await renderReady();
    await key("7", { ctrlKey: true });
    await act(async () => {});
    expect(screen.getByRole("heading", { name: "Timer" })).toBeTruthy();
    expect(useStore.getState().view).toBe("timer");
    // Back to the view shown before the answer: the team view never comes.
    await key("1", { ctrlKey: true });
    await act(async () => team.resolve({ members: [member], rows: [] }));
    await new Promise((r) => setTimeout(r, SWITCH_WAIT_MS + 50));
    await act(async () => {});
    expect(useStore.getState().view).toBe("timer");
    expect(screen.queryByRole("heading", { name: "Team" })).toBeNull();
  });

  it("draws the view without an answer that takes too long, and fills it when it comes", async () => {
    const team = deferred<unknown>();
    setup({ list_team_summary: () => team.promise });
    await renderReady();
    await key("7", { ctrlKey: true });
    expect(await screen.findByRole("heading", { name: "Team" }, { timeout: SWITCH_WAIT_MS * 4 })).toBeTruthy();
    expect(screen.queryByText("Ada Quill")).toBeNull();
    await act(async () => team.resolve({ members: [member], rows: [] }));
    expect(await screen.findByText("Ada Quill")).toBeTruthy();
    expect(fake.names().filter((n) => n === "list_team_summary")).toHaveLength(1);
  });
});

describe("failures inside the window", () => {
  it("an entry with unreadable times leaves the sidebar and the other entries", async () => {
    setup({
      list_entries: () => [
        entry("bad", "garbage", "0000-00-00", { description: "broken row" }),
        entry("ok", "2024-05-01T09:00:00.000Z", "2024-05-01T10:00:00.000Z", { description: "fine row" }),
      ],
    });
    await renderReady();
    expect(screen.getByText("fine row")).toBeTruthy();
    expect(screen.getByText("broken row")).toBeTruthy();
    expect(screen.getByRole("navigation")).toBeTruthy();
  });

  it("a view that throws keeps the sidebar, names the view and offers Try again", async () => {
    let fail = true;
    setup({ project_totals: () => [] });
    await renderReady();
    const spy = vi.spyOn(console, "error").mockImplementation(() => {});
    // A project record whose name is no text makes the view's drawing throw.
    const broken = { ...project("p2"), get name(): string { if (fail) throw new Error("bad record"); return "Fixed"; } };
    act(() => useStore.setState({ projects: [broken as never] }));
    fireEvent.click(within(screen.getByRole("navigation")).getByRole("button", { name: "Projects" }));
    await waitFor(() => expect(useStore.getState().view).toBe("projects"));
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain("The Projects view could not be shown: bad record");
    fail = false;
    fireEvent.click(within(alert).getByRole("button", { name: "Try again" }));
    expect(await screen.findByRole("heading", { name: "Projects" })).toBeTruthy();
    // Another view is drawn afresh, whatever the last one did.
    fireEvent.click(within(screen.getByRole("navigation")).getByRole("button", { name: "Timer" }));
    expect(await screen.findByRole("heading", { name: "Timer" })).toBeTruthy();
    spy.mockRestore();
  });

  it("Try again on the error screen runs the first load again", async () => {
    let broken = true;
    setup({
      list_entries: () => {
        if (broken) throw "database is locked";
        return [];
      },
    });
    render(<AppShell />);
    await screen.findByText("Something went wrong: database is locked");
    broken = false;
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByRole("heading", { name: "Timer" })).toBeTruthy();
    expect(useStore.getState().error).toBeNull();
  });
});

describe("keyboard", () => {
  it("Ctrl+3 switches views, also from a text field, and closes the palette", async () => {
    await renderReady();
    act(() => useStore.getState().setQuickAdd(true));
    const field = document.createElement("input");
    document.body.append(field);
    await key("3", { ctrlKey: true }, field);
    expect(useStore.getState()).toMatchObject({ view: "projects", quickAdd: false });
    field.remove();
  });

  it("s starts and stops the timer with a toast each time", async () => {
    await renderReady();
    await key("s");
    await screen.findByText("Timer running");
    expect(useStore.getState().running?.id).toBe("e1");
    await key("S");
    await screen.findByText("Timer stopped");
    expect(useStore.getState().running).toBeNull();
    expect(fake.names()).toContain("stop_timer");
  });

  it("a failed start shows the command's text as an error toast", async () => {
    setup({ start_timer: () => { throw "database is locked"; } });
    await renderReady();
    await key("s");
    const toast = await screen.findByRole("alert");
    expect(toast.textContent).toContain("database is locked");
    expect(toast.className).toBe("toast error");
  });

  it("? opens the cheatsheet; Escape, the overlay and the close button close it", async () => {
    await renderReady();
    await key("?");
    const dialog = screen.getByRole("dialog", { name: "Keyboard shortcuts" });
    expect(document.activeElement).toBe(within(dialog).getByRole("button", { name: "Close" }));
    await key("Escape");
    expect(screen.queryByRole("dialog")).toBeNull();

    await key("?");
    fireEvent.click(screen.getByRole("dialog"));
    expect(screen.queryByRole("dialog")).not.toBeNull();
    fireEvent.click(document.querySelector(".modal-overlay")!);
    expect(screen.queryByRole("dialog")).toBeNull();

    await key("?");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("Ctrl+K does nothing while the cheatsheet is open, and s is ignored there", async () => {
    await renderReady();
    await key("?");
    await key("k", { ctrlKey: true });
    expect(useStore.getState().quickAdd).toBe(false);
    await key("s");
    expect(fake.names()).not.toContain("start_timer");
  });

  it("Tab past the last control comes back to the first, Shift+Tab before the first to the last", async () => {
    await renderReady();
    const list = focusableIn(document.body);
    const [first, second, last] = [list[0], list[1], list[list.length - 1]];
    last.focus();
    key("Tab", {}, last);
    expect(document.activeElement).toBe(first);
    key("Tab", { shiftKey: true }, first);
    expect(document.activeElement).toBe(last);
    // Between the two ends Tab is the page's own.
    second.focus();
    key("Tab", {}, second);
    expect(document.activeElement).toBe(second);
  });

  it("Ctrl+K opens the palette and closes it again", async () => {
    await renderReady();
    await key("k", { ctrlKey: true });
    expect(useStore.getState().quickAdd).toBe(true);
    expect(screen.getByRole("dialog", { name: "Command palette" })).toBeTruthy();
    await key("k", { ctrlKey: true });
    expect(useStore.getState().quickAdd).toBe(false);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("shell events", () => {
  it("sync-error shows the banner, synced clears it", async () => {
    await renderReady();
    await waitFor(() => expect(listenerCount(fake, "sync-error")).toBe(1));
    act(() => fake.fire("sync-error", "folder is gone <img src=x>"));
    const banner = screen.getByRole("alert");
    expect(banner.className).toBe("sync-banner");
    expect(banner.textContent).toContain("Sync: folder is gone <img src=x>");
    expect(document.querySelector("img")).toBeNull();
    act(() => fake.fire("sync-error", ""));
    expect(screen.getByRole("alert").textContent).toContain("Sync: Background sync failed.");
    act(() => fake.fire("synced", 0));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("the banner's close button clears it", async () => {
    await renderReady();
    await waitFor(() => expect(listenerCount(fake, "sync-error")).toBe(1));
    act(() => fake.fire("sync-error", null));
    fireEvent.click(within(screen.getByRole("alert")).getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it.each([
    [0, []],
    [null, []],
    [2, ["get_running_entry", "list_entries", "list_projects", "list_rules"]],
  ])("synced with %j reloads %j", async (payload, reloads) => {
    await renderReady();
    await waitFor(() => expect(listenerCount(fake, "synced")).toBe(1));
    fake.calls.length = 0;
    act(() => fake.fire("synced", payload));
    await act(async () => {});
    expect(storeCalls(fake).sort()).toEqual([...reloads].sort());
  });

  it("timer-changed reloads the running entry and the entries", async () => {
    await renderReady();
    await waitFor(() => expect(listenerCount(fake, "timer-changed")).toBe(1));
    running = entry("e9", "2024-05-01T09:00:00.000Z", null);
    fake.calls.length = 0;
    act(() => fake.fire("timer-changed"));
    await waitFor(() => expect(useStore.getState().running?.id).toBe("e9"));
    expect(storeCalls(fake).sort()).toEqual(["get_running_entry", "list_entries"]);
  });

  it("keeps one listener per event across a remount", async () => {
    const { unmount } = render(<AppShell />);
    await waitFor(() => expect(listenerCount(fake, "synced")).toBe(1));
    unmount();
    expect(listenerCount(fake, "synced")).toBe(0);
    render(<AppShell />);
    await waitFor(() => expect(listenerCount(fake, "synced")).toBe(1));
  });
});

describe("drag regions", () => {
  it("the drag strip and the brand row move the window; nav buttons do not", async () => {
    await renderReady();
    const drags = () => fake.names().filter((n) => n === "window.start_dragging").length;
    fireEvent.mouseDown(document.querySelector(".titlebar-drag")!, { button: 0, detail: 1 });
    fireEvent.mouseDown(document.querySelector(".brand-name")!, { button: 0, detail: 1 });
    fireEvent.mouseDown(screen.getByRole("heading", { name: "Timer" }), { button: 0, detail: 1 });
    expect(drags()).toBe(3);
    fireEvent.mouseDown(screen.getByRole("button", { name: "Timer" }), { button: 0, detail: 1 });
    fireEvent.mouseDown(document.querySelector(".brand")!, { button: 2, detail: 1 });
    expect(drags()).toBe(3);
  });
});
