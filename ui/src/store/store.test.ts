import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setBridge } from "../bridge";
import { deferred, installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { entry, project } from "../test/records";
import { inZone, local } from "../test/zone";
import type { TimeEntry } from "../api/types";
import { PAINT_WAIT_MS } from "../async/afterPaint";
import { NEAR_DAYS, entryWindow } from "./entryWindow";
import { resetStore } from "../test/storeReset";
import { DEFAULT_SETTINGS } from "./settings";
import { errorText } from "../bridge";
import { isReloadFailed } from "./afterWrite";
import { SWITCH_WAIT_MS, useStore } from "./store";

const initial = useStore.getState();
const reset = resetStore;

const E1 = entry("e1", "2024-05-01T09:00:00.000Z", null);
const P1 = project("p1");
const R1 = { id: "r1", match_type: "app", pattern: "Code", project_id: "p1", created_at: "x" };

function shell(over: Record<string, (a: Record<string, unknown>) => unknown> = {}): FakeBridge {
  return installFakeBridge({
    list_projects: () => [P1],
    list_entries: () => [E1],
    get_running_entry: () => E1,
    get_auto_tracking: () => true,
    get_browser_detail: () => true,
    list_rules: () => [R1],
    ...over,
  });
}

const fail = (text: string) => () => {
  throw text;
};

beforeEach(reset);
afterEach(() => {
  setBridge(null);
  vi.useRealTimers();
});

describe("initial state", () => {
  it("starts on the timer view, not ready, with empty lists", () => {
    expect(initial.view).toBe("timer");
    expect(initial.ready).toBe(false);
    expect(initial.error).toBeNull();
    expect([initial.projects, initial.entries, initial.rules]).toEqual([[], [], []]);
    expect(initial.running).toBeNull();
  });
});

describe("init", () => {
  it("loads every field and becomes ready", async () => {
    const fake = shell();
    await useStore.getState().init();
    const s = useStore.getState();
    expect(s).toMatchObject({ ready: true, error: null, autoTracking: true, browserDetail: true });
    expect([s.projects, s.entries, s.running, s.rules]).toEqual([[P1], [E1], E1, [R1]]);
    expect(fake.calls.find((c) => c[0] === "list_projects")![1]).toEqual({ includeArchived: true });
  });

  it("asks the switches and rules beside the first load, not after it", async () => {
    const entries = deferred();
    const fake = shell({ list_entries: () => entries.promise });
    const done = useStore.getState().init();
    await Promise.resolve();
    expect(fake.names()).toEqual(expect.arrayContaining(["get_auto_tracking", "get_browser_detail", "list_rules"]));
    expect(useStore.getState().ready).toBe(false);
    entries.resolve([E1]);
    await done;
    expect(useStore.getState()).toMatchObject({ ready: true, error: null, autoTracking: true, rules: [R1] });
  });

  it("shows the first failure to arrive and leaves the switches and rules unset", async () => {
    const late = deferred();
    shell({
      list_projects: () => late.promise,
      list_entries: fail("database is locked"),
    });
    const done = useStore.getState().init();
    await Promise.resolve();
    late.reject("later failure");
    await done;
    const s = useStore.getState();
    expect(s.ready).toBe(true);
    expect(s.error).toBe("database is locked");
    expect(s.running).toEqual(E1);
    expect(s.rules).toEqual([]);
    expect(s.autoTracking).toBe(false);
  });

  it("counts failed switches and rules as false, false and empty", async () => {
    shell({
      get_auto_tracking: fail("x"),
      get_browser_detail: fail("y"),
      list_rules: fail("z"),
    });
    await useStore.getState().init();
    expect(useStore.getState()).toMatchObject({
      ready: true,
      error: null,
      autoTracking: false,
      browserDetail: false,
      rules: [],
    });
  });

  it("clears the error on a later successful load", async () => {
    shell({ get_running_entry: fail("no such table: time_entries") });
    await useStore.getState().init();
    expect(useStore.getState().error).toBe("no such table: time_entries");
    shell();
    await useStore.getState().init();
    expect(useStore.getState()).toMatchObject({ ready: true, error: null });
  });
});

describe("actions", () => {
  it("deleteProject starts its three reloads together", async () => {
    const pending = { list_projects: deferred(), list_entries: deferred(), list_rules: deferred() };
    const fake = installFakeBridge({
      delete_project: () => null,
      list_projects: () => pending.list_projects.promise,
      list_entries: () => pending.list_entries.promise,
      list_rules: () => pending.list_rules.promise,
    });
    let finished = false;
    const done = useStore
      .getState()
      .deleteProject("p1")
      .then(() => (finished = true));
    await vi.waitFor(() => expect(fake.calls).toHaveLength(4));
    expect(fake.names()).toEqual(["delete_project", "list_projects", "list_entries", "list_rules"]);
    pending.list_projects.resolve([]);
    pending.list_entries.resolve([E1]);
    await Promise.resolve();
    expect(finished).toBe(false);
    pending.list_rules.resolve([]);
    await done;
    expect(useStore.getState().entries).toEqual([E1]);
  });

  it("a failed command runs no reload and rejects with its text", async () => {
    const fake = installFakeBridge({ create_project: fail("name is required") });
    await expect(useStore.getState().createProject({} as never)).rejects.toBe("name is required");
    expect(fake.names()).toEqual(["create_project"]);
  });

  it("a failed reload fails the action but keeps the command's effect", async () => {
    useStore.setState({ running: E1 });
    const stopped = { ...E1, end: "2024-05-01T10:00:00.000Z" };
    installFakeBridge({
      stop_timer: () => stopped,
      get_running_entry: () => null,
      list_entries: fail("database is locked"),
    });
    const failure = await useStore.getState().stopRunning().catch((e: unknown) => e);
    expect(isReloadFailed(failure)).toBe(true);
    expect(errorText(failure)).toBe("Saved, but the list could not be reloaded: database is locked");
    expect(useStore.getState().running).toBeNull();
  });

  it("a failed write is not taken for a stored one", async () => {
    installFakeBridge({ create_project: fail("UNIQUE constraint failed"), list_projects: () => [] });
    const failure = await useStore.getState().createProject({ name: "A" } as never).catch((e: unknown) => e);
    expect(failure).toBe("UNIQUE constraint failed");
    expect(isReloadFailed(failure)).toBe(false);
  });

  it("stopRunning with nothing running calls no command", async () => {
    const fake = installFakeBridge({});
    await useStore.getState().stopRunning();
    expect(fake.calls).toEqual([]);
  });

  it.each([
    ["startTimer", () => useStore.getState().startTimer(null, ""), "start_timer"],
    [
      "createEntry",
      () => useStore.getState().createEntry(null, "", "2024-01-01T00:00:00.000Z", null),
      "create_entry",
    ],
    ["deleteEntry", () => useStore.getState().deleteEntry("e1"), "delete_entry"],
    ["createRule", () => useStore.getState().createRule("app", "Code", "p1"), "create_rule"],
    ["updateProject", () => useStore.getState().updateProject("p1", {} as never), "update_project"],
  ])("%s reloads what it can have changed", async (_name, run, command) => {
    const fake = shell({ [command]: () => null });
    await run();
    const reloads = fake.names().slice(1).sort();
    const expected: Record<string, string[]> = {
      start_timer: ["get_running_entry", "list_entries"],
      create_entry: ["get_running_entry", "list_entries"],
      delete_entry: ["get_running_entry", "list_entries"],
      create_rule: ["list_rules"],
      update_project: ["list_projects"],
    };
    expect(fake.names()[0]).toBe(command);
    expect(reloads).toEqual(expected[command]);
  });

  it("after createEntry with no end, running names the new entry", async () => {
    const newer = entry("e2", "2024-05-01T11:00:00.000Z", null);
    const ended = { ...E1, end: "2024-05-01T11:00:00.000Z" };
    shell({ create_entry: () => newer, get_running_entry: () => newer, list_entries: () => [newer, ended] });
    await useStore.getState().createEntry(null, "", newer.start, null);
    expect(useStore.getState().running).toEqual(newer);
    expect(useStore.getState().entries[1].end).toBe(ended.end);
  });

  it("switches change only after their command succeeded", async () => {
    installFakeBridge({ set_auto_tracking: fail("denied"), set_browser_detail: () => null });
    await expect(useStore.getState().setAutoTracking(true)).rejects.toBe("denied");
    expect(useStore.getState().autoTracking).toBe(false);
    await useStore.getState().setBrowserDetail(true);
    expect(useStore.getState().browserDetail).toBe(true);
  });

  it("the answer that arrives last wins", async () => {
    const first = deferred();
    const second = deferred();
    const queue = [first, second];
    installFakeBridge({ list_projects: () => queue.shift()!.promise });
    const a = useStore.getState().refreshProjects();
    const b = useStore.getState().refreshProjects();
    second.resolve([project("new")]);
    await b;
    first.resolve([project("old")]);
    await a;
    expect(useStore.getState().projects.map((p) => p.id)).toEqual(["old"]);
  });

  it("projectById finds a project and nothing for null, empty or unknown ids", () => {
    useStore.setState({ projects: [P1, project("p2", { archived: true })] });
    const { projectById } = useStore.getState();
    expect(projectById("p2")?.archived).toBe(true);
    expect([projectById(null), projectById(""), projectById("gone")]).toEqual([
      undefined,
      undefined,
      undefined,
    ]);
  });

  it("setSettings merges, shows at once and saves the whole record", () => {
    const setItem = vi.fn();
    vi.stubGlobal("localStorage", { getItem: () => null, setItem });
    useStore.getState().setSettings({ weeklyGoalHours: 12 });
    expect(useStore.getState().settings).toEqual({ ...DEFAULT_SETTINGS, weeklyGoalHours: 12 });
    expect(JSON.parse(setItem.mock.calls[0][1])).toEqual({ ...DEFAULT_SETTINGS, weeklyGoalHours: 12 });
    vi.unstubAllGlobals();
  });
});

describe("the entry window", () => {
  inZone("America/New_York");

  it("steps calendar days, so a daylight-saving change moves the instant by an hour", () => {
    const w = entryWindow(local(2024, 6, 1, 12));
    expect(w).toEqual({ from: "2024-03-03T17:00:00.000Z", to: "2024-06-02T16:00:00.000Z" });
  });

  it("asks for that window, its newest three weeks first, and drops a running entry that started before it", async () => {
    vi.useFakeTimers({ toFake: ["Date", "setTimeout", "clearTimeout"] });
    vi.setSystemTime(local(2024, 6, 1, 12));
    const old = entry("old", "2024-01-02T10:00:00.000Z", null);
    const fake = shell({ list_entries: () => [], get_running_entry: () => old });
    await useStore.getState().init();
    await vi.advanceTimersByTimeAsync(PAINT_WAIT_MS);
    expect(fake.named("list_entries").map((c) => c.args)).toEqual([
      { from: "2024-05-11T16:00:00.000Z", to: "2024-06-02T16:00:00.000Z" },
      { from: "2024-03-03T17:00:00.000Z", to: "2024-05-11T16:00:00.000Z" },
    ]);
    expect(useStore.getState().entryRange).toEqual(entryWindow(local(2024, 6, 1, 12)));
    expect(useStore.getState().running).toEqual(old);
    expect(useStore.getState().entries).toEqual([]);
  });
});

// The core's list_entries over a fixed set of rows: every row whose start
// text lies in [from, to], newest first.
function listing(rows: TimeEntry[]) {
  return (a: Record<string, unknown>) =>
    rows
      .filter((e) => e.start >= (a.from as string) && e.start <= (a.to as string))
      .sort((x, y) => (x.start < y.start ? 1 : -1));
}

describe("the first load's older days", () => {
  const NOW = Date.parse("2026-05-14T12:00:00.000Z");
  const daysAgo = (d: number) => new Date(NOW - d * 86_400_000).toISOString();
  const near = () => entryWindow(new Date(NOW), NEAR_DAYS);
  // Today, two weeks ago, exactly where the newest days begin (in both
  // reads), two months ago, and before the window.
  const ROWS = [
    entry("today", daysAgo(0.1), daysAgo(0.05)),
    entry("fortnight", daysAgo(14), daysAgo(13.9)),
    entry("edge", near().from, daysAgo(20.9)),
    entry("months", daysAgo(60), daysAgo(59.9)),
    entry("older", daysAgo(120), daysAgo(119.9)),
  ];
  const ids = () => useStore.getState().entries.map((e) => e.id);

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date", "setTimeout", "clearTimeout"] });
    vi.setSystemTime(NOW);
  });

  it("draws the newest days first and then holds the whole window, as one read of it gives", async () => {
    shell({ list_entries: listing(ROWS) });
    await useStore.getState().init();
    expect(useStore.getState()).toMatchObject({ ready: true, entryRange: near() });
    expect(ids()).toEqual(["today", "fortnight", "edge"]);
    const stamps = [useStore.getState().entryStamp, useStore.getState().totalsStamp];
    await vi.advanceTimersByTimeAsync(PAINT_WAIT_MS);
    expect(ids()).toEqual(["today", "fortnight", "edge", "months"]);
    expect(useStore.getState().entryRange).toEqual(entryWindow(new Date(NOW)));
    // Nothing stored changed: views holding figures do not ask again.
    expect([useStore.getState().entryStamp, useStore.getState().totalsStamp]).toEqual(stamps);
  });

  it("reads the whole window again when an entry changed while the older days were on their way", async () => {
    const rows = [...ROWS];
    const held = deferred<TimeEntry[]>();
    const fake = shell({
      list_entries: (a) => (a.to === near().from ? held.promise : listing(rows)(a)),
      start_timer: () => {
        const row = entry("new", daysAgo(0), null);
        rows.push(row);
        return row;
      },
    });
    await useStore.getState().init();
    await vi.advanceTimersByTimeAsync(PAINT_WAIT_MS);
    await useStore.getState().startTimer(null, "");
    held.resolve(listing(ROWS)({ from: entryWindow(new Date(NOW)).from, to: near().from }));
    await vi.waitFor(() => expect(useStore.getState().entryRange).toEqual(entryWindow(new Date(NOW))));
    expect(ids()).toEqual(["new", "today", "fortnight", "edge", "months"]);
    expect(fake.named("list_entries").slice(-1)[0].args).toEqual(entryWindow(new Date(NOW)));
  });

  it("drops the older days when the window was read again in between", async () => {
    const held = deferred<TimeEntry[]>();
    let rows = ROWS;
    shell({ list_entries: (a) => (a.to === near().from ? held.promise : listing(rows)(a)) });
    await useStore.getState().init();
    await vi.advanceTimersByTimeAsync(PAINT_WAIT_MS);
    rows = ROWS.filter((e) => e.id !== "months");
    await useStore.getState().refreshEntries();
    held.resolve([ROWS[3]]);
    await vi.advanceTimersByTimeAsync(0);
    expect(ids()).toEqual(["today", "fortnight", "edge"]);
    expect(useStore.getState().entryRange).toEqual(entryWindow(new Date(NOW + PAINT_WAIT_MS)));
  });

  it("shows a failed read of the older days as a failed first load", async () => {
    shell({ list_entries: (a) => (a.to === near().from ? fail("database is locked")() : listing(ROWS)(a)) });
    await useStore.getState().init();
    expect(useStore.getState().error).toBeNull();
    await vi.advanceTimersByTimeAsync(PAINT_WAIT_MS);
    expect(useStore.getState()).toMatchObject({ ready: true, error: "database is locked", entryRange: near() });
  });

  it("lets a view switch wait for the older days", async () => {
    const held = deferred<TimeEntry[]>();
    shell({ list_entries: (a) => (a.to === near().from ? held.promise : listing(ROWS)(a)) });
    await useStore.getState().init();
    await vi.advanceTimersByTimeAsync(PAINT_WAIT_MS);
    useStore.getState().setView("timeline");
    await vi.advanceTimersByTimeAsync(SWITCH_WAIT_MS / 2);
    expect(useStore.getState().view).toBe("timer");
    held.resolve([ROWS[3]]);
    await vi.advanceTimersByTimeAsync(0);
    expect(useStore.getState()).toMatchObject({ view: "timeline", entryRange: entryWindow(new Date(NOW)) });
  });
});
