// Entry writes patch the store from the command's answer: after each one the
// store holds what a full reload would give, whole-history figures are asked
// for again exactly when finished entries changed, and a start or a stop
// reads no entry list.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setBridge } from "../bridge";
import { addDays, startOfDay } from "../format/dates";
import { installFakeCore, type FakeCore } from "../test/fakeCore";
import { entry } from "../test/records";
import { resetStore } from "../test/storeReset";
import { isReloadFailed } from "./afterWrite";
import { todayTotals } from "./viewLoads";
import { useStore, type AppStore } from "./store";

const NOW = Date.parse("2026-05-14T12:00:00.000Z");
const at = (hours: number) => new Date(NOW + hours * 3_600_000).toISOString();
const days = (d: number) => at(d * 24);

// Finished entries in the window, one far before it, one in the future.
const FINISHED = [
  entry("a", at(-5), at(-4), { project_id: "p1" }),
  entry("b", at(-30), at(-29), { description: "review" }),
  entry("c", at(-30), at(-28)),
  entry("old", days(-120), at(-120 * 24 + 1), { project_id: "p1" }),
  entry("later", days(3), at(3 * 24 + 1)),
];
const RUNS_HERE = entry("run", at(-1), null);
const RUNS_OLD = entry("run-old", days(-100), null);
const RUNS_AHEAD = entry("run-ahead", at(2), null);

type Write = (s: AppStore) => Promise<void>;
interface Case {
  name: string;
  seed: typeof FINISHED;
  write: Write;
  // The store cannot tell the figures stayed (another entry may have run).
  mayChange?: true;
}

const CASES: Case[] = [
  { name: "start with nothing running", seed: FINISHED, write: (s) => s.startTimer("p1", " focus ") },
  { name: "start while one runs in the window", seed: [...FINISHED, RUNS_HERE], write: (s) => s.startTimer(null, "") },
  { name: "start while one runs before the window", seed: [...FINISHED, RUNS_OLD], write: (s) => s.startTimer(null, "") },
  { name: "start while one runs ahead of now", seed: [...FINISHED, RUNS_AHEAD], write: (s) => s.startTimer(null, "") },
  { name: "stop", seed: [...FINISHED, RUNS_HERE], write: (s) => s.stopRunning() },
  { name: "stop with an older one running", seed: [...FINISHED, RUNS_HERE, RUNS_OLD], write: (s) => s.stopRunning() },
  { name: "stop the one running before the window", seed: [...FINISHED, RUNS_OLD], write: (s) => s.stopRunning() },
  { name: "create a finished entry", seed: [...FINISHED, RUNS_HERE], write: (s) => s.createEntry(null, "x", at(-30), at(-27)) },
  { name: "create one before the window", seed: FINISHED, write: (s) => s.createEntry(null, "x", days(-200), days(-199)) },
  { name: "create one after the window", seed: FINISHED, write: (s) => s.createEntry(null, "x", days(4), days(5)) },
  { name: "create a running entry over a running one", seed: [...FINISHED, RUNS_HERE], write: (s) => s.createEntry(null, "x", at(-3), null) },
  { name: "create a running entry before the window", seed: FINISHED, write: (s) => s.createEntry(null, "x", days(-95), null) },
  { name: "edit a description", seed: FINISHED, write: (s) => s.updateEntry("b", null, "reviewed", at(-30), at(-29)) },
  { name: "edit a project", seed: FINISHED, write: (s) => s.updateEntry("b", "p2", "review", at(-30), at(-29)) },
  { name: "move an entry out of the window", seed: FINISHED, write: (s) => s.updateEntry("a", "p1", "", days(-150), days(-149)) },
  { name: "move an entry into the window", seed: FINISHED, write: (s) => s.updateEntry("old", "p1", "", at(-10), at(-9)) },
  { name: "make a finished entry run", seed: FINISHED, write: (s) => s.updateEntry("a", "p1", "", at(-5), null) },
  { name: "make one run while another runs", seed: [...FINISHED, RUNS_HERE], write: (s) => s.updateEntry("a", "p1", "", at(-5), null) },
  { name: "edit the running entry", seed: [...FINISHED, RUNS_HERE], write: (s) => s.updateEntry("run", null, "now named", at(-2), null), mayChange: true },
  { name: "end the running entry by editing", seed: [...FINISHED, RUNS_HERE], write: (s) => s.updateEntry("run", null, "", at(-1), at(0)) },
  { name: "delete a finished entry", seed: FINISHED, write: (s) => s.deleteEntry("c") },
  { name: "delete one outside the window", seed: FINISHED, write: (s) => s.deleteEntry("old") },
  { name: "delete the running entry", seed: [...FINISHED, RUNS_HERE], write: (s) => s.deleteEntry("run") },
  { name: "delete the running one with an older one running", seed: [...FINISHED, RUNS_HERE, RUNS_OLD], write: (s) => s.deleteEntry("run") },
];

let core: FakeCore;
const held = () => {
  const s = useStore.getState();
  return { entries: s.entries, running: s.running };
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

async function loaded(seed: typeof FINISHED): Promise<void> {
  core = installFakeCore(seed);
  await useStore.getState().init();
  expect(useStore.getState().error).toBeNull();
  core.bridge.calls.length = 0;
}

describe("an entry write", () => {
  it.each(CASES)("$name: the store equals a full reload", async ({ seed, write, mayChange }) => {
    await loaded(seed);
    const before = useStore.getState();
    const finished = core.finishedKey();
    await write(useStore.getState());
    const patched = held();
    const after = useStore.getState();

    expect(after.entryStamp).toBeGreaterThan(before.entryStamp);
    const bumped = after.totalsStamp > before.totalsStamp;
    if (core.finishedKey() !== finished) expect(bumped).toBe(true);
    else expect(bumped).toBe(mayChange === true);

    await Promise.all([useStore.getState().refreshEntries(), useStore.getState().refreshRunning()]);
    expect(patched).toEqual(held());
  });

  it.each(CASES)("$name: the kept year of day totals equals the year read again", async ({ seed, write }) => {
    await loaded(seed);
    await todayTotals(useStore.getState().totalsStamp);
    const [, year] = core.bridge.calls.find(([name]) => name === "daily_totals")!;
    await write(useStore.getState());
    const patched = await todayTotals(useStore.getState().totalsStamp);
    expect(patched).toEqual(core.bridge.handlers.daily_totals(year));
  });

  it("after a stop only the stopped entry's day is read again", async () => {
    await loaded([...FINISHED, RUNS_HERE]);
    const year = await todayTotals(useStore.getState().totalsStamp);
    core.bridge.calls.length = 0;
    await useStore.getState().stopRunning();
    const patched = await todayTotals(useStore.getState().totalsStamp);
    const asked = core.bridge.calls.filter(([name]) => name === "daily_totals").map(([, a]) => a);
    expect(asked).toEqual([{ from: startOfDay(new Date(at(-1))).toISOString(), to: startOfDay(addDays(new Date(at(0)), 1)).toISOString() }]);
    expect(patched).not.toEqual(year);
  });

  it("also after the clock moved past the loaded window", async () => {
    await loaded(FINISHED);
    vi.setSystemTime(NOW + 2 * 86_400_000);
    await useStore.getState().startTimer(null, "");
    const patched = held();
    await useStore.getState().refreshEntries();
    expect(patched).toEqual(held());
    expect(patched.entries.some((e) => e.id === patched.running!.id)).toBe(true);
  });

  it.each([
    ["start", (s: AppStore) => s.startTimer(null, "")],
    ["stop", (s: AppStore) => s.stopRunning()],
  ])("%s after a start reads no entry list and no running entry", async (_name, write) => {
    await loaded(FINISHED);
    await useStore.getState().startTimer(null, "");
    core.bridge.calls.length = 0;
    await write(useStore.getState());
    expect(core.bridge.names()).toEqual([_name === "start" ? "start_timer" : "stop_timer"]);
  });

  it("a stop right after loading with a timer running reads the running entry only", async () => {
    await loaded([...FINISHED, RUNS_HERE]);
    await useStore.getState().stopRunning();
    expect(core.bridge.names()).toEqual(["stop_timer", "get_running_entry"]);
  });

  it.each([
    ["an unknown entry", (s: AppStore) => s.updateEntry("gone", null, "", at(-2), at(-1)), "Query returned no rows"],
    ["an end before the start", (s: AppStore) => s.updateEntry("a", null, "", at(-2), at(-3)), "End time must be at or after the start time."],
    ["a stop of a vanished entry", (s: AppStore) => s.stopRunning(), "Query returned no rows"],
  ])("a failed write (%s) changes nothing and reads nothing", async (_name, write, text) => {
    await loaded([...FINISHED, RUNS_HERE]);
    if (_name === "a stop of a vanished entry") core.rows.splice(core.rows.findIndex((r) => r.id === "run"), 1);
    const before = useStore.getState();
    await expect(write(before)).rejects.toBe(text);
    expect(useStore.getState()).toBe(before);
    expect(core.bridge.calls).toHaveLength(1);
  });

  it.each([
    ["no entry", null],
    ["an entry without a start", { id: "x", end: null, created_at: "" }],
  ])("an answer with %s is not patched in: the store reloads", async (_name, answer) => {
    await loaded(FINISHED);
    core.bridge.handlers.start_timer = () => answer;
    await useStore.getState().startTimer(null, "");
    expect(core.bridge.names().slice(1).sort()).toEqual(["get_running_entry", "list_entries"]);
  });

  it("the running entry asked for after a stop failing is a stored write whose reload failed", async () => {
    await loaded([...FINISHED, RUNS_HERE, RUNS_OLD]);
    core.bridge.handlers.get_running_entry = () => {
      throw "database is locked";
    };
    const failure = await useStore.getState().stopRunning().catch((e: unknown) => e);
    expect(isReloadFailed(failure)).toBe(true);
    expect(useStore.getState().entries.find((e) => e.id === "run")!.end).toBe(at(0));
  });

  it("a reload of the entries (a load, another window's change, a merge, an import, a restore) counts as a change of every figure", async () => {
    await loaded(FINISHED);
    const before = useStore.getState();
    await useStore.getState().refreshEntries();
    const after = useStore.getState();
    expect([after.entryStamp > before.entryStamp, after.totalsStamp > before.totalsStamp]).toEqual([true, true]);
  });
});
