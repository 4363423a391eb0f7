import { afterEach, describe, expect, it, vi } from "vitest";
import { entry } from "../test/records";
import { inZone, local } from "../test/zone";
import {
  bestHourWindow,
  currentStreak,
  dateKeyOf,
  dayKeysBetween,
  elapsedSeconds,
  heatLevel,
  heatmapWeeks,
  hourBins,
  hourLabel,
  localDayKey,
  overlapSeconds,
  shortHourLabel,
  splitByDay,
  trackedSecondsBetween,
  weekStart,
} from "./dates";

const H = 3600;
const iso = (d: Date) => d.toISOString();

describe("zone-free calculations", () => {
  it.each([
    [0, "12 AM", "12a"],
    [12, "12 PM", "12p"],
    [13, "1 PM", "1p"],
    [9, "9 AM", "9a"],
    [18, "6 PM", "6p"],
    [24, "12 AM", "12a"],
    [26, "2 AM", "2a"],
    [-1, "11 PM", "11p"],
    [-25, "11 PM", "11p"],
  ])("hour %d reads %s and %s", (h, long, short) => {
    expect(hourLabel(h)).toBe(long);
    expect(shortHourLabel(h)).toBe(short);
  });

  it.each([
    [0, 0, 10, 10, 0],
    [0, 10_000, 10_000, 20_000, 0],
    [0, 10_000, 8_001, 20_000, 1],
    [5_000, 1_000, 0, 10_000, 0],
    [0, 10_000, 2_000, 3_500, 1],
  ])("overlap of [%d, %d] and [%d, %d] is %d s", (a, b, c, d, s) => {
    expect(overlapSeconds(a, b, c, d)).toBe(s);
  });

  it.each([
    [0, 0, 0],
    [5, 0, 0],
    [-1, 10, 0],
    [1, 10, 1],
    [2.5, 10, 1],
    [2.6, 10, 2],
    [5, 10, 2],
    [5.1, 10, 3],
    [7.5, 10, 3],
    [7.6, 10, 4],
    [10, 10, 4],
  ])("heatLevel(%d, %d) is %d", (s, max, level) => expect(heatLevel(s, max)).toBe(level));

  it("elapsedSeconds counts a running entry up to now and never below 0", () => {
    const start = "2024-01-01T10:00:00.000Z";
    const now = Date.parse(start) + 61_999;
    expect(elapsedSeconds(entry("a", start, null), now)).toBe(61);
    expect(elapsedSeconds(entry("a", start, "2024-01-01T09:00:00.000Z"))).toBe(0);
    expect(elapsedSeconds(entry("a", start, "2024-01-01T10:30:00.000Z"))).toBe(1800);
  });

  it("trackedSecondsBetween clips to the range and ignores a running entry", () => {
    const from = new Date("2024-01-01T00:00:00.000Z");
    const to = new Date("2024-01-02T00:00:00.000Z");
    const list = [
      entry("a", "2023-12-31T23:00:00.000Z", "2024-01-01T01:00:00.000Z"),
      entry("b", "2024-01-01T05:00:00.000Z", "2024-01-01T05:30:00.000Z"),
      entry("c", "2023-01-01T00:00:00.000Z", null),
    ];
    expect(trackedSecondsBetween(list, from, to)).toBe(H + 1800);
  });

  describe("bestHourWindow", () => {
    const bins = (set: Record<number, number>) =>
      Array.from({ length: 24 }, (_, i) => set[i] ?? 0);

    it("gives nothing without time", () => expect(bestHourWindow(bins({}))).toBeNull());

    it("takes the earlier start hour of two equal windows", () => {
      expect(bestHourWindow(bins({ 9: 100, 15: 100 }))?.startHour).toBe(7);
    });

    it("wraps past midnight and keeps the end hour unreduced", () => {
      expect(bestHourWindow(bins({ 23: 50, 0: 50 }))).toEqual({
        startHour: 22,
        endHour: 25,
        seconds: 100,
        hours: [22, 23, 0],
      });
      expect(bestHourWindow(bins({ 23: 10, 0: 40, 1: 40 }))).toEqual({
        startHour: 23,
        endHour: 26,
        seconds: 90,
        hours: [23, 0, 1],
      });
    });

    it("takes another width", () => {
      expect(bestHourWindow(bins({ 10: 5, 14: 9 }), 1)).toMatchObject({ startHour: 14, endHour: 15 });
    });
  });
});

// Each zone with its 23-hour and 25-hour day of 2024.
const ZONES: [string, { short: [number, number, number]; long: [number, number, number] }][] = [
  ["America/New_York", { short: [2024, 3, 10], long: [2024, 11, 3] }],
  ["Europe/Berlin", { short: [2024, 3, 31], long: [2024, 10, 27] }],
];

describe.each(ZONES)("local days in %s", (zone, dst) => {
  inZone(zone);
  afterEach(() => vi.useRealTimers());
  const [sy, sm, sd] = dst.short;
  const [ly, lm, ld] = dst.long;

  it("keys a timestamp by its local day", () => {
    const lateEvening = local(sy, sm, sd - 1, 23, 30);
    expect(dateKeyOf(iso(lateEvening))).toBe(localDayKey(lateEvening));
    expect(localDayKey(lateEvening)).toBe(`${sy}-0${sm}-${String(sd - 1).padStart(2, "0")}`);
  });

  it("splits at local midnights: the short day has 23 hours, the long one 25", () => {
    expect(splitByDay(local(sy, sm, sd).getTime(), local(sy, sm, sd + 1).getTime())).toEqual([
      { day: localDayKey(local(sy, sm, sd)), seconds: 23 * H },
    ]);
    expect(splitByDay(local(ly, lm, ld).getTime(), local(ly, lm, ld + 1).getTime())).toEqual([
      { day: localDayKey(local(ly, lm, ld)), seconds: 25 * H },
    ]);
  });

  it("splits 23:00 to 01:30 into 3,600 and 5,400 seconds", () => {
    const slices = splitByDay(local(sy, sm, sd - 1, 23).getTime(), local(sy, sm, sd, 1, 30).getTime());
    expect(slices.map((s) => s.seconds)).toEqual([H, 1.5 * H]);
  });

  it("splitByDay gives nothing for an empty or reversed span and at most 400 days", () => {
    const t = local(sy, 1, 1).getTime();
    expect(splitByDay(t, t)).toEqual([]);
    expect(splitByDay(t, t - 1000)).toEqual([]);
    const two = splitByDay(t, local(sy + 2, 1, 1).getTime());
    const total = two.reduce((a, s) => a + s.seconds, 0);
    expect(two.length).toBe(400);
    expect(two[two.length - 1].day).toBe(localDayKey(local(sy + 1, 2, 3)));
    expect(total).toBe(400 * 86400);
    expect(splitByDay(t, t + 500).map((s) => s.seconds)).toEqual([0]);
  });

  it("lists each day of a range once across both changes", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(local(2024, 12, 31, 12));
    const keys = dayKeysBetween(local(sy, sm, sd - 1, 15), local(sy, sm, sd + 1, 23, 59, 59, 999));
    expect(keys).toEqual([sd - 1, sd, sd + 1].map((d) => localDayKey(local(sy, sm, d))));
    const long = dayKeysBetween(local(ly, lm, ld), local(ly, lm, ld + 2));
    expect(long).toEqual([ld, ld + 1, ld + 2].map((d) => localDayKey(local(ly, lm, d))));
  });

  it("ends the day list at today and gives nothing for a future range", () => {
    const now = local(sy, sm, sd, 10);
    expect(dayKeysBetween(local(sy, sm, sd - 2), local(sy, sm, sd + 5), now)).toHaveLength(3);
    expect(dayKeysBetween(local(sy, sm, sd + 1), local(sy, sm, sd + 5), now)).toEqual([]);
  });

  it("weekStart is local midnight of Monday, also in a week with a change", () => {
    for (const [y, m, d] of [dst.short, dst.long]) {
      const ws = weekStart(local(y, m, d, 18));
      expect(ws.getDay()).toBe(1);
      expect([ws.getHours(), ws.getMinutes()]).toEqual([0, 0]);
      expect(local(y, m, d).getTime() - ws.getTime()).toBeLessThan(7 * 86400_000);
    }
    const monday = local(2024, 1, 8, 0, 0);
    expect(weekStart(local(2024, 1, 8, 0, 0))).toEqual(monday);
    expect(weekStart(local(2024, 1, 14, 23, 59))).toEqual(monday);
  });

  it("bins hours on the long day: the repeated hour holds two hours", () => {
    const e = entry("a", iso(local(ly, lm, ld, 0, 30)), iso(local(ly, lm, ld, 3, 30)));
    const bins = hourBins([e]);
    const changedHour = zone === "Europe/Berlin" ? 2 : 1;
    expect(bins.reduce((a, b) => a + b, 0)).toBe(4 * H);
    expect(bins[changedHour]).toBe(2 * H);
    expect(bins[0]).toBe(1800);
    expect(bins[3]).toBe(1800);
  });

  it("bins hours on the short day: the skipped hour stays empty", () => {
    const e = entry("a", iso(local(sy, sm, sd, 1)), iso(local(sy, sm, sd, 4)));
    const bins = hourBins([e]);
    expect(bins[2]).toBe(0);
    expect([bins[1], bins[3]]).toEqual([H, H]);
  });

  it("hourBins splits at the hour, clips to the range and caps an entry at 7 days", () => {
    const e = entry("a", iso(local(2024, 6, 3, 10, 20)), iso(local(2024, 6, 3, 11, 10)));
    const bins = hourBins([e]);
    expect([bins[10], bins[11]]).toEqual([2400, 600]);
    const clipped = hourBins([e], local(2024, 6, 3, 10, 50), local(2024, 6, 3, 11, 5));
    expect([clipped[10], clipped[11]]).toEqual([600, 300]);
    const long = entry("b", iso(local(2024, 6, 1)), iso(local(2024, 6, 11)));
    expect(hourBins([long]).reduce((a, b) => a + b, 0)).toBe(7 * 86400);
    expect(hourBins([entry("c", iso(local(2024, 6, 1)), null)])).toEqual(new Array(24).fill(0));
  });

  it("counts the streak back from today, or from yesterday before today has time", () => {
    const day = (d: Date, seconds = 60) => ({ day: localDayKey(d), seconds });
    const now = local(sy, sm, sd + 1, 9);
    const before = (n: number) => local(sy, sm, sd + 1 - n);
    expect(currentStreak([day(before(1)), day(before(2))], now)).toBe(2);
    expect(currentStreak([day(before(0)), day(before(1)), day(before(2))], now)).toBe(3);
    expect(currentStreak([day(before(1)), day(before(2), 0), day(before(3))], now)).toBe(1);
    expect(currentStreak([day(before(2))], now)).toBe(0);
  });

  it.each([
    ["a Wednesday", 2024, 3, 13, 3],
    ["a Sunday", 2024, 3, 17, 7],
    ["a Monday", 2024, 3, 11, 1],
  ])("the heat map on %s fills that many cells of the last week", (_n, y, m, d, filled) => {
    const now = local(y, m, d, 15);
    const weeks = heatmapWeeks([{ day: localDayKey(now), seconds: 99 }], 53, now);
    expect(weeks).toHaveLength(53);
    const last = weeks[52];
    expect(last.cells.filter((c) => c !== null)).toHaveLength(filled);
    expect(last.cells[filled - 1]).toEqual({ day: localDayKey(now), seconds: 99 });
    expect(weeks[0].monday).toEqual(local(y, m, d - ((now.getDay() + 6) % 7) - 52 * 7));
    expect(weeks[0].cells.every((c) => c !== null && c.seconds === 0)).toBe(true);
    for (const w of weeks) expect([w.monday.getDay(), w.monday.getHours()]).toEqual([1, 0]);
  });
});

// Where the clocks went forward at midnight, the day starts at 01:00 and is
// still one day of 23 hours.
describe("a day whose midnight is skipped", () => {
  inZone("America/Sao_Paulo");

  it("starts at 01:00 and is still one day", () => {
    const midnight = local(2018, 11, 4);
    expect([midnight.getDate(), midnight.getHours()]).toEqual([4, 1]);
    const slices = splitByDay(local(2018, 11, 3, 12).getTime(), local(2018, 11, 5, 12).getTime());
    expect(slices).toEqual([
      { day: "2018-11-03", seconds: 12 * H },
      { day: "2018-11-04", seconds: 23 * H },
      { day: "2018-11-05", seconds: 12 * H },
    ]);
    expect(dayKeysBetween(local(2018, 11, 3), local(2018, 11, 5), local(2018, 12, 1))).toEqual([
      "2018-11-03",
      "2018-11-04",
      "2018-11-05",
    ]);
    expect(localDayKey(weekStart(local(2018, 11, 7)))).toBe("2018-11-05");
  });
});
