// draftForDay, the notifier's check and "Accept all", against scripted commands.
import { describe, expect, it, vi } from "vitest";
import { at, project, rule, seg, timeEntry } from "../views/activity/testFixtures";
import { acceptAll } from "./acceptAll";
import { draftForDay } from "./draftForDay";
import { memoryStorage } from "./memoryStorage";
import { notifierCheck, type ReviewInputs } from "./notifierCheck";
import { decisionFor, readRecord, setDecision } from "./reviewRecord";
import { bookedTitle, notificationBody, reviewSubline } from "./reviewText";
import type { ActivitySegment } from "../api/types";

const A = project("a", "Alpha");
const B = project("b", "Beta");
const rules = [rule("app", "Code", "a"), rule("app", "Figma", "b")];
const projects = [A, B];
const today = "2024-05-15";
const segments = [seg("Figma", at(13), at(13, 30)), seg("Code", at(10), at(11, 40)), seg("Code", at(9), at(9, 30))];

const listing = (segs: ActivitySegment[]) => vi.fn(async (_from: string, _to: string) => segs);

describe("draftForDay", () => {
  it("drafts the day up to now, asking for the day's bounds", async () => {
    const list = listing(segments);
    const r = await draftForDay(today, rules, projects, [], at(17, 30), list);
    expect(list).toHaveBeenCalledWith(at(0).toISOString(), at(17, 30).toISOString());
    expect(r).toMatchObject({ day: today, totalSeconds: 9600, projectNames: ["Alpha", "Beta"] });
    expect(r!.drafts.map((d) => d.description)).toEqual(["Code", "Code", "Figma"]);
  });

  it.each([
    ["no activity", [], []],
    ["all drafts covered by entries", segments, [timeEntry(at(9), at(14), "a")]],
    ["a running timer since the morning", segments, [timeEntry(at(8), null)]],
    ["nothing assigned", [seg("Slack", at(9), at(10))], []],
  ])("gives none for %s", async (_name, segs, entries) => {
    expect(await draftForDay(today, rules, projects, entries, at(17, 30), listing(segs))).toBeNull();
  });

  it("gives none for a day that has not begun, without asking", async () => {
    const list = listing(segments);
    expect(await draftForDay("2024-05-16", rules, projects, [], at(17), list)).toBeNull();
    expect(list).not.toHaveBeenCalled();
  });

  it("passes a failing activity read on", async () => {
    const list = vi.fn(async () => {
      throw "db locked";
    });
    await expect(draftForDay(today, rules, projects, [], at(17), list)).rejects.toBe("db locked");
  });
});

describe("review texts", () => {
  const base = { day: today, drafts: [], totalSeconds: 11400, projectNames: ["Alpha", "Beta"] };
  it.each([
    [["Alpha", "Beta"], 4, "3h 10m across Alpha, Beta · 4 entries from your activity"],
    [["Alpha"], 1, "3h 10m across Alpha · 1 entry from your activity"],
    [["A", "B", "C", "D", "E"], 5, "3h 10m across A, B, C +2 more · 5 entries from your activity"],
    [["A", "B", "C"], 3, "3h 10m across A, B, C · 3 entries from your activity"],
  ])("subline for %j", (names, n, want) => {
    const drafts = Array.from({ length: n }) as never[];
    expect(reviewSubline({ ...base, projectNames: names, drafts })).toBe(want);
  });

  it("notification body and booked titles", () => {
    expect(notificationBody({ ...base, totalSeconds: 7500 })).toBe("2h 5m across 2 projects, ready to accept in Brindlecove.");
    expect(notificationBody({ ...base, projectNames: ["Alpha"] })).toBe("3h 10m across 1 project, ready to accept in Brindlecove.");
    expect(bookedTitle(5400)).toBe("Booked. 1h 30m added to your timesheet.");
    expect(bookedTitle(0)).toBe("All set — that time was already entered.");
  });
});

function notifierHarness(now: Date, overrides: Partial<ReviewInputs> = {}, permitted = true, answer = "granted") {
  const mem = memoryStorage();
  const shown: [string, string][] = [];
  const notifier = {
    isPermitted: vi.fn(async () => permitted),
    requestPermission: vi.fn(async () => answer),
    show: vi.fn((title: string, body: string) => {
      shown.push([title, body]);
    }),
  };
  const inputs: ReviewInputs = { enabled: true, autoTracking: true, hour: 17, rules, projects, entries: [], ...overrides };
  const list = listing(segments);
  const deps = { inputs: () => inputs, now: () => now, listActivity: list, notifier, storage: mem.source };
  return { mem, shown, notifier, deps, list };
}

describe("notifierCheck", () => {
  it("notifies once a day from the review hour", async () => {
    const h = notifierHarness(at(17, 0));
    expect(await notifierCheck(h.deps)).toBe(true);
    expect(h.shown).toEqual([["Your day is drafted", "2h 40m across 2 projects, ready to accept in Brindlecove."]]);
    expect(readRecord(h.mem.source).lastNotified).toBe(today);
    expect(await notifierCheck(h.deps)).toBe(false);
    expect(h.shown).toHaveLength(1);
  });

  it.each([
    ["before the hour", at(16, 59), {}],
    ["when switched off", at(18), { enabled: false }],
    ["while tracking is off", at(18), { autoTracking: false }],
  ])("stays silent %s, without reading activity", async (_name, now, overrides) => {
    const h = notifierHarness(now, overrides);
    expect(await notifierCheck(h.deps)).toBe(false);
    expect(h.list).not.toHaveBeenCalled();
  });

  it("stays silent for a day already decided", async () => {
    const h = notifierHarness(at(18));
    setDecision(today, "dismissed", at(18), h.mem.source);
    expect(await notifierCheck(h.deps)).toBe(false);
    expect(h.list).not.toHaveBeenCalled();
  });

  it("stays silent when the day is covered, and does not mark it notified", async () => {
    const h = notifierHarness(at(18), { entries: [timeEntry(at(8), at(15))] });
    expect(await notifierCheck(h.deps)).toBe(false);
    expect(readRecord(h.mem.source).lastNotified).toBeUndefined();
  });

  it("reads the record again after drafting", async () => {
    const h = notifierHarness(at(18));
    h.list.mockImplementation(async () => {
      setDecision(today, "accepted", at(18), h.mem.source);
      return segments;
    });
    expect(await notifierCheck(h.deps)).toBe(false);
    expect(h.shown).toHaveLength(0);
    expect(readRecord(h.mem.source).lastNotified).toBeUndefined();
  });

  it("counts a refused permission as notified", async () => {
    const h = notifierHarness(at(18), {}, false, "denied");
    expect(await notifierCheck(h.deps)).toBe(false);
    expect(h.notifier.requestPermission).toHaveBeenCalledTimes(1);
    expect(readRecord(h.mem.source).lastNotified).toBe(today);
    expect(await notifierCheck(h.deps)).toBe(false);
    expect(h.notifier.requestPermission).toHaveBeenCalledTimes(1);
  });

  it("asks for permission and notifies when granted", async () => {
    const h = notifierHarness(at(18), {}, false, "granted");
    expect(await notifierCheck(h.deps)).toBe(true);
    expect(h.shown).toHaveLength(1);
  });

  it("ends silently on any error", async () => {
    const h = notifierHarness(at(18));
    h.list.mockRejectedValue("boom");
    expect(await notifierCheck(h.deps)).toBe(false);
    const h2 = notifierHarness(at(18));
    h2.notifier.show.mockImplementation(() => {
      throw new Error("no server");
    });
    expect(await notifierCheck(h2.deps)).toBe(false);
  });

  it("only ever speaks of today: a dismissed yesterday does not matter", async () => {
    const h = notifierHarness(at(18));
    setDecision("2024-05-14", "dismissed", at(18), h.mem.source);
    expect(await notifierCheck(h.deps)).toBe(true);
    expect(decisionFor(today, h.mem.source)).toBeNull();
  });
});

describe("acceptAll", () => {
  async function review() {
    return (await draftForDay(today, rules, projects, [], at(17, 30), listing(segments)))!;
  }

  it("sends the open drafts as four-key entries and gives their seconds", async () => {
    const created: unknown[] = [];
    const listEntries = vi.fn(async () => [timeEntry(at(9), at(9, 30))]);
    const got = await acceptAll(await review(), {
      listEntries,
      getRunning: async () => null,
      createEntries: async (e) => {
        created.push(...e);
        return e.length;
      },
      now: () => at(17, 31),
    });
    expect(got).toBe(7800);
    expect(listEntries).toHaveBeenCalledWith(new Date(at(0).getTime() - 400 * 86_400_000).toISOString(), at(17, 31).toISOString());
    expect(created).toEqual([
      { project_id: "a", description: "Code", start: at(10).toISOString(), end: at(11, 40).toISOString() },
      { project_id: "b", description: "Figma", start: at(13).toISOString(), end: at(13, 30).toISOString() },
    ]);
  });

  it("adds nothing when the time was entered meanwhile, a running timer included", async () => {
    const createEntries = vi.fn(async () => 0);
    const got = await acceptAll(await review(), {
      listEntries: async () => [timeEntry(at(9), at(12))],
      getRunning: async () => timeEntry(at(12, 30), null),
      createEntries,
      now: () => at(17, 31),
    });
    expect(got).toBe(0);
    expect(createEntries).not.toHaveBeenCalled();
  });

  it("passes a refused create on", async () => {
    await expect(
      acceptAll(await review(), {
        listEntries: async () => [],
        getRunning: async () => null,
        createEntries: async () => {
          throw "End time must be at or after the start time.";
        },
        now: () => at(17, 31),
      }),
    ).rejects.toBe("End time must be at or after the start time.");
  });
});
