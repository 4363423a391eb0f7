// An entry write puts in place what the core answered: the written row and
// the rows read back after it (the running entry, the rows at the other
// running rows' starts). The bridge here answers with fixed rows, as the
// core would have; that the answers match the core's rules is the end-to-end
// tests' part.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TimeEntry } from "../api/types";
import { setBridge } from "../bridge";
import { installFakeBridge, type FakeBridge, type Handler } from "../test/fakeBridge";
import { entry } from "../test/records";
import { resetStore } from "../test/storeReset";
import { isReloadFailed } from "./afterWrite";
import { spansBetween } from "./dayTotalsPatch";
import { useStore, type AppStore } from "./store";

const NOW = Date.parse("2026-05-14T12:00:00.000Z");
const at = (hours: number) => new Date(NOW + hours * 3_600_000).toISOString();

const A = entry("a", at(-5), at(-4), { project_id: "p1" });
const B = entry("b", at(-30), at(-29));
const OLD = entry("old", at(-120 * 24), at(-120 * 24 + 1));
const RUN = entry("run", at(-1), null);
const RUN_OLD = entry("run-old", at(-100 * 24), null);
const ended = (e: TimeEntry, hours: number) => ({ ...e, end: at(hours) });

let fake: FakeBridge;

// Loads the store with `held` as the window and `running` as the running
// entry, then answers every command from `answers`.
async function loaded(held: TimeEntry[], running: TimeEntry | null, answers: Record<string, Handler>): Promise<void> {
  fake = installFakeBridge({
    list_projects: () => [],
    list_entries: () => held,
    get_running_entry: () => running,
    get_auto_tracking: () => false,
    get_browser_detail: () => false,
    list_rules: () => [],
  });
  await useStore.getState().init();
  expect(useStore.getState().error).toBeNull();
  Object.assign(fake.handlers, answers);
  fake.calls.length = 0;
}

const held = () => {
  const s = useStore.getState();
  return { ids: s.entries.map((e) => [e.id, e.end]), running: s.running?.id ?? null };
};
const stamps = () => {
  const s = useStore.getState();
  return { entry: s.entryStamp, totals: s.totalsStamp };
};
const lastSpans = () => {
  const s = useStore.getState();
  return spansBetween(s.answers.steps, s.totalsStamp - 1, s.totalsStamp);
};

beforeEach(() => {
  resetStore();
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});
afterEach(() => {
  setBridge(null);
  vi.useRealTimers();
});

interface Case {
  name: string;
  held: TimeEntry[];
  running: TimeEntry | null;
  write: (s: AppStore) => Promise<void>;
  answers: Record<string, Handler>;
  calls: unknown[];
  after: ReturnType<typeof held>;
  // Whether the whole-history figures are asked for again.
  totals: boolean;
}

const NEW = entry("new", at(0), null);
const CASES: Case[] = [
  {
    name: "a start with nothing running reads back the running entry only",
    held: [A, B],
    running: null,
    write: (s) => s.startTimer(null, ""),
    answers: { start_timer: () => NEW, get_running_entry: () => NEW },
    calls: [["start_timer", { projectId: null, description: "" }], ["get_running_entry", {}]],
    after: { ids: [["new", null], ["a", A.end], ["b", B.end]], running: "new" },
    totals: false,
  },
  {
    name: "a start while one runs reads back the rows at its start, as the core ended it",
    held: [RUN, A, B],
    running: RUN,
    write: (s) => s.startTimer(null, ""),
    answers: {
      start_timer: () => NEW,
      get_running_entry: () => NEW,
      list_entries: () => [ended(RUN, 0)],
    },
    calls: [
      ["start_timer", { projectId: null, description: "" }],
      ["get_running_entry", {}],
      ["list_entries", { from: RUN.start, to: RUN.start }],
    ],
    after: { ids: [["new", null], ["run", at(0)], ["a", A.end], ["b", B.end]], running: "new" },
    totals: true,
  },
  {
    name: "a start while one runs before the window reads its start too",
    held: [A],
    running: RUN_OLD,
    write: (s) => s.startTimer(null, ""),
    answers: {
      start_timer: () => NEW,
      get_running_entry: () => NEW,
      list_entries: () => [ended(RUN_OLD, 0)],
    },
    calls: [
      ["start_timer", { projectId: null, description: "" }],
      ["get_running_entry", {}],
      ["list_entries", { from: RUN_OLD.start, to: RUN_OLD.start }],
    ],
    after: { ids: [["new", null], ["a", A.end]], running: "new" },
    totals: true,
  },
  {
    name: "a stop takes the answered end",
    held: [RUN, A],
    running: RUN,
    write: (s) => s.stopRunning(),
    answers: { stop_timer: () => ended(RUN, 0), get_running_entry: () => null },
    calls: [["stop_timer", { id: "run" }], ["get_running_entry", {}]],
    after: { ids: [["run", at(0)], ["a", A.end]], running: null },
    totals: true,
  },
  {
    name: "a stop leaves running what the core still runs",
    held: [RUN, A],
    running: RUN,
    write: (s) => s.stopRunning(),
    answers: { stop_timer: () => ended(RUN, 0), get_running_entry: () => RUN_OLD },
    calls: [["stop_timer", { id: "run" }], ["get_running_entry", {}]],
    after: { ids: [["run", at(0)], ["a", A.end]], running: "run-old" },
    totals: true,
  },
  {
    name: "a new description changes no figure",
    held: [A, B],
    running: null,
    write: (s) => s.updateEntry("b", null, "reviewed", B.start, B.end),
    answers: { update_entry: () => ({ ...B, description: "reviewed" }), get_running_entry: () => null },
    calls: [
      ["update_entry", { id: "b", projectId: null, description: "reviewed", start: B.start, end: B.end }],
      ["get_running_entry", {}],
    ],
    after: { ids: [["a", A.end], ["b", B.end]], running: null },
    totals: false,
  },
  {
    name: "an entry moved out of the window leaves it",
    held: [A, B],
    running: null,
    write: (s) => s.updateEntry("a", "p1", "", OLD.start, OLD.end),
    answers: { update_entry: () => ({ ...A, start: OLD.start, end: OLD.end }), get_running_entry: () => null },
    calls: [
      ["update_entry", { id: "a", projectId: "p1", description: "", start: OLD.start, end: OLD.end }],
      ["get_running_entry", {}],
    ],
    after: { ids: [["b", B.end]], running: null },
    totals: true,
  },
  {
    name: "deleting the running entry changes no figure",
    held: [RUN, A],
    running: RUN,
    write: (s) => s.deleteEntry("run"),
    answers: { delete_entry: () => null, get_running_entry: () => null },
    calls: [["delete_entry", { id: "run" }], ["get_running_entry", {}]],
    after: { ids: [["a", A.end]], running: null },
    totals: false,
  },
  {
    name: "deleting a finished entry while one runs reads the running one back",
    held: [RUN, A, B],
    running: RUN,
    write: (s) => s.deleteEntry("b"),
    answers: { delete_entry: () => null, get_running_entry: () => RUN, list_entries: () => [RUN] },
    calls: [["delete_entry", { id: "b" }], ["get_running_entry", {}], ["list_entries", { from: RUN.start, to: RUN.start }]],
    after: { ids: [["run", null], ["a", A.end]], running: "run" },
    totals: true,
  },
];

describe("an entry write", () => {
  it.each(CASES)("$name", async (c) => {
    await loaded(c.held, c.running, c.answers);
    const before = stamps();
    await c.write(useStore.getState());
    expect(fake.calls).toEqual(c.calls);
    expect(held()).toEqual(c.after);
    const after = stamps();
    expect(after.entry).toBe(before.entry + 1);
    expect(after.totals > before.totals).toBe(c.totals);
  });

  it("notes the days a stop touched, for the kept day totals", async () => {
    await loaded([RUN, A], RUN, { stop_timer: () => ended(RUN, 0), get_running_entry: () => null });
    await useStore.getState().stopRunning();
    expect(lastSpans()).toEqual([{ lo: Date.parse(RUN.start), hi: NOW }]);
  });

  it("a deleted entry the store did not hold changes figures it cannot name", async () => {
    await loaded([A], null, { delete_entry: () => null, get_running_entry: () => null });
    await useStore.getState().deleteEntry("old");
    expect(lastSpans()).toBeNull();
  });

  it("a failed write changes nothing and reads nothing", async () => {
    await loaded([RUN, A], RUN, {
      stop_timer: () => {
        throw "Query returned no rows";
      },
    });
    const before = useStore.getState();
    await expect(before.stopRunning()).rejects.toBe("Query returned no rows");
    expect(useStore.getState()).toBe(before);
    expect(fake.names()).toEqual(["stop_timer"]);
  });

  it.each([
    ["no entry", null],
    ["an entry without a start", { id: "x", end: null, created_at: "" }],
  ])("an answer with %s is not put in place: the store reloads", async (_name, answer) => {
    await loaded([A], null, { start_timer: () => answer });
    await useStore.getState().startTimer(null, "");
    expect(fake.names().slice(1).sort()).toEqual(["get_running_entry", "list_entries"]);
  });

  it("a row read back that is not an entry reloads the window", async () => {
    await loaded([RUN, A], RUN, { start_timer: () => NEW, get_running_entry: () => NEW, list_entries: () => [{ id: 1 }] });
    await useStore.getState().startTimer(null, "");
    expect(fake.names().slice(3).sort()).toEqual(["get_running_entry", "list_entries"]);
  });

  it("a row past the loaded window but inside today's reloads the window", async () => {
    await loaded([A], null, {});
    vi.setSystemTime(NOW + 2 * 86_400_000);
    const later = entry("later", new Date(NOW + 2 * 86_400_000).toISOString(), null);
    fake.handlers.start_timer = () => later;
    fake.handlers.get_running_entry = () => later;
    fake.handlers.list_entries = () => [later, A];
    await useStore.getState().startTimer(null, "");
    expect(held()).toEqual({ ids: [["later", null], ["a", A.end]], running: "later" });
    expect(useStore.getState().entryRange!.to > new Date(NOW + 2 * 86_400_000).toISOString()).toBe(true);
  });

  it("a failed read-back keeps the write's answer in place and fails as a reload", async () => {
    await loaded([RUN, A], RUN, {
      stop_timer: () => ended(RUN, 0),
      get_running_entry: () => {
        throw "database is locked";
      },
    });
    const before = stamps();
    const failure = await useStore.getState().stopRunning().catch((e: unknown) => e);
    expect(isReloadFailed(failure)).toBe(true);
    expect(held()).toEqual({ ids: [["run", at(0)], ["a", A.end]], running: null });
    expect(stamps().totals).toBeGreaterThan(before.totals);
  });
});
