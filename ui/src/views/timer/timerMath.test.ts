(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/New_York";

import { describe, expect, it } from "vitest";
import {
  dayBase,
  dayGroups,
  rowsToDraw,
  meterWidth,
  todayFrom,
  todaySeconds,
  weekFrom,
  weekGoal,
  weekTotal,
  type TimedEntry,
} from "./timerMath";

const at = (y: number, m: number, d: number, h = 0, mi = 0) => new Date(y, m - 1, d, h, mi).toISOString();
const e = (start: string, end: string | null, id = start): TimedEntry & { id: string } => ({ id, start, end });

describe("todaySeconds", () => {
  const now = new Date(2024, 4, 15, 10, 30).getTime();
  it.each([
    ["an entry across last midnight counts from midnight", [e(at(2024, 5, 14, 23), at(2024, 5, 15, 1))], 3600],
    ["a running entry counts up to now", [e(at(2024, 5, 15, 10), null)], 1800],
    ["a running entry started days ago counts since midnight", [e(at(2024, 5, 14, 8, 30), null)], 10.5 * 3600],
    ["yesterday only", [e(at(2024, 5, 14, 9), at(2024, 5, 14, 10))], 0],
    ["later today is counted too", [e(at(2024, 5, 15, 20), at(2024, 5, 15, 21))], 3600],
  ])("%s", (_name, entries, expected) => {
    expect(todaySeconds(entries, now)).toBe(expected);
  });

  it("knows the 23-hour day of the spring change", () => {
    const entries = [e(at(2024, 3, 9, 23), at(2024, 3, 11, 1))];
    expect(todaySeconds(entries, new Date(2024, 2, 10, 12).getTime())).toBe(23 * 3600);
  });
});

describe("dayBase", () => {
  // Wednesday 15 May 2024; a timer runs since 08:30, another entry ran
  // over last midnight, one is later today and one last week.
  const running = e(at(2024, 5, 15, 8, 30), null);
  const entries = [
    running,
    e(at(2024, 5, 14, 23), at(2024, 5, 15, 1)),
    e(at(2024, 5, 15, 20), at(2024, 5, 15, 21)),
    e(at(2024, 5, 7, 9), at(2024, 5, 7, 10)),
  ];
  const base = dayBase(entries, new Date(2024, 4, 15, 9, 0).getTime());

  it.each([
    ["a second later", new Date(2024, 4, 15, 9, 0, 1)],
    ["an hour later", new Date(2024, 4, 15, 10, 0)],
    ["the day's last second", new Date(2024, 4, 15, 23, 59, 59)],
  ])("taken once, gives the day's totals %s", (_name, when) => {
    const now = when.getTime();
    expect(todayFrom(base, now)).toBe(todaySeconds(entries, now));
    expect(weekFrom(base, running, now)).toBe(weekTotal(entries, running, now));
    expect(todayFrom(base, now)).toBe(3600 + 3600 + Math.floor((now - Date.parse(running.start)) / 1000));
  });
});

describe("weekTotal and weekGoal", () => {
  // Wednesday 15 May 2024; the week began Monday 13 May.
  const now = new Date(2024, 4, 15, 10, 0).getTime();

  it("adds finished time of this week and the running part since Monday", () => {
    const running = e(at(2024, 5, 12, 23), null);
    const entries = [
      running,
      e(at(2024, 5, 12, 22), at(2024, 5, 13, 2)), // 2 h after Monday 00:00
      e(at(2024, 5, 14, 9), at(2024, 5, 14, 12)), // 3 h
      e(at(2024, 5, 6, 9), at(2024, 5, 6, 12)), // last week
    ];
    // running: Monday 00:00 to Wednesday 10:00 = 58 h
    expect(weekTotal(entries, running, now)).toBe((2 + 3 + 58) * 3600);
  });

  it("counts a Sunday in the week that began six days before", () => {
    const sunday = new Date(2024, 4, 19, 12).getTime();
    const entries = [e(at(2024, 5, 13, 0), at(2024, 5, 13, 1)), e(at(2024, 5, 20, 0), at(2024, 5, 20, 1))];
    expect(weekTotal(entries, null, sunday)).toBe(3600);
  });

  it.each([
    [40 * 3600, 30, { percent: 100, text: "100% of your 30h goal" }],
    [15 * 3600, 30, { percent: 50, text: "50% of your 30h goal" }],
    [3600, 3, { percent: (3600 / 10800) * 100, text: "33% of your 3h goal" }],
    [5 * 3600 + 1800, 11, { percent: 50, text: "50% of your 11h goal" }],
    [1000, 0, null],
  ])("%i s against %i h", (total, goal, expected) => {
    expect(weekGoal(total, goal)).toEqual(expected);
  });
});

describe("dayGroups", () => {
  it("groups by the local day of the start, newest day first, rows in store order", () => {
    const entries = [
      e(at(2024, 5, 15, 9), null, "running"),
      e(at(2024, 5, 15, 8), at(2024, 5, 15, 8, 30), "b"),
      e(at(2024, 5, 14, 23), at(2024, 5, 15, 1), "across"),
      e(at(2024, 5, 15, 7), at(2024, 5, 15, 8), "a"),
      e(at(2024, 5, 13, 7), at(2024, 5, 13, 6), "reversed"),
    ];
    const groups = dayGroups(entries);
    expect(groups.map((g) => [g.key, g.seconds, g.entries.map((x) => x.id)])).toEqual([
      ["2024-05-15", 5400, ["running", "b", "a"]],
      ["2024-05-14", 7200, ["across"]],
      ["2024-05-13", 0, ["reversed"]],
    ]);
  });

  it("uses the local day, not the UTC one", () => {
    // 21:00 in New York is already the next day in UTC.
    expect(dayGroups([e(at(2024, 5, 15, 21), at(2024, 5, 15, 22))])[0].key).toBe("2024-05-15");
  });

  it("gives no group for no entries", () => {
    expect(dayGroups([])).toEqual([]);
  });
});

describe("rowsToDraw", () => {
  const sized = (...sizes: number[]) =>
    sizes.map((n, i) => ({ key: `k${i}`, seconds: 0, entries: Array.from({ length: n }, () => e(at(2024, 5, 1), null)) }));
  it.each([
    ["whole days up to the rows", [50, 50, 50, 50], 120, [50, 50, 20]],
    ["a busy day is cut at the rows", [10, 500, 10], 120, [10, 110]],
    ["a first day larger than the rows is cut alone", [300, 5], 40, [40]],
    ["fewer rows than asked: everything", [3, 4], 120, [3, 4]],
    ["reaching the rows exactly ends there", [60, 60, 1], 120, [60, 60]],
    ["no groups", [], 120, []],
  ])("%s", (_name, sizes, rows, expected) => {
    expect(rowsToDraw(sized(...sizes), rows)).toEqual(expected);
  });
});

describe("meterWidth", () => {
  it.each([
    [0, 0],
    [12.49, 12],
    [12.5, 12.5],
    [12.99, 12.5],
    [100, 100],
  ])("%s%% is drawn at %s%%", (percent, width) => {
    expect(meterWidth(percent)).toBe(width);
  });
});
