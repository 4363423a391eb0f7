// Every formatter and date calculation over values a stored row, a peer's
// sync file or a typed figure can carry: none throws, an unreadable time
// reads as "—".
import { describe, expect, it } from "vitest";
import { formatSlot } from "../quick-add/QuickAddRow";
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
  isoAt,
  localDayKey,
  overlapSeconds,
  shortHourLabel,
  splitByDay,
  trackedSecondsBetween,
  weekStart,
} from "./dates";
import {
  dayLabel,
  decimalHours,
  formatAmount,
  formatClock,
  formatDuration,
  formatTime,
  formatTimeRange,
} from "./format";

const BAD_TEXT = ["", "0000-00-00", "garbage", "2024-13-45T99:99:99Z", "+275761-01-01T00:00:00Z", "9".repeat(400)];
const BAD_NUMBERS = [NaN, Infinity, -Infinity, -1, -1e20, 1e20, 8.64e15 + 1, -8.64e15 - 1, Number.MAX_VALUE];
const NOW = new Date(2024, 4, 15, 10, 30);

describe("formatters over unreadable times", () => {
  it.each(BAD_TEXT)("formatTime(%j) is —", (ts) => expect(formatTime(ts)).toBe("—"));

  it.each(BAD_TEXT)("formatTimeRange with start and end %j reads —", (ts) => {
    if (ts !== "") expect(formatTimeRange({ start: ts, end: ts })).toBe("— \u2013 —");
    expect(formatTimeRange({ start: ts, end: null })).toBe("— \u2013 now");
  });

  it.each(BAD_TEXT)("dayLabel(%j) is —", (key) => expect(dayLabel(key, NOW)).toBe("—"));

  it.each(["2023-02-29", "2024-00-10", "2024-04-31"])("dayLabel of the impossible day %s is —", (key) =>
    expect(dayLabel(key, NOW)).toBe("—"),
  );

  it.each(BAD_TEXT)("dateKeyOf(%j) is the empty key", (ts) => expect(dateKeyOf(ts)).toBe(""));

  it.each(BAD_NUMBERS)("formatSlot of a date from %d never throws", (ms) => {
    const d = new Date(ms);
    expect(formatSlot(d)).toBe(Number.isNaN(d.getTime()) ? "—" : formatSlot(d));
  });
});

describe("formatters over bad figures", () => {
  it.each([NaN, Infinity, -Infinity])("formatDuration, formatClock and formatAmount of %d are —", (n) => {
    expect(formatDuration(n)).toBe("—");
    expect(formatClock(n)).toBe("—");
    expect(formatAmount(n)).toBe("—");
    expect(decimalHours(n)).toBe(0);
  });

  it.each([-1, -1e20, 1e20, Number.MAX_VALUE])("the duration formats of %d give text without throwing", (n) => {
    expect(formatDuration(n)).toMatch(/m$/);
    expect(formatClock(n)).toMatch(/^\d/);
    expect(typeof formatAmount(n)).toBe("string");
    expect(Number.isFinite(decimalHours(n))).toBe(true);
  });

  it.each(BAD_NUMBERS)("hour labels of %d never throw", (h) => {
    expect(typeof hourLabel(h)).toBe("string");
    expect(typeof shortHourLabel(h)).toBe("string");
  });

  it.each(BAD_NUMBERS)("isoAt(%d) is a readable moment or empty, and formatTime shows either", (ms) => {
    const text = isoAt(ms);
    expect(text === "" ? ms : Date.parse(text)).toBe(ms);
    expect(formatTime(text)).toBe(text === "" ? "—" : formatTime(new Date(ms).toISOString()));
  });

  it.each(BAD_NUMBERS)("heatLevel(%d, 10) is a level from 0 to 4", (n) => {
    expect([0, 1, 2, 3, 4]).toContain(heatLevel(n, 10));
  });
});

describe("date calculations over unreadable entries", () => {
  const bad = BAD_TEXT.flatMap((ts) => [
    { start: ts, end: ts },
    { start: "2024-05-15T09:00:00.000Z", end: ts },
    { start: ts, end: "2024-05-15T09:00:00.000Z" },
  ]);

  it("elapsedSeconds is 0 for every unreadable entry", () => {
    for (const e of bad) if (e.end !== "") expect(elapsedSeconds(e, NOW.getTime())).toBe(0);
    expect(elapsedSeconds({ start: "garbage", end: null }, NOW.getTime())).toBe(0);
  });

  it("sums and bins leave unreadable entries out", () => {
    const good = { start: "2024-05-15T09:00:00.000Z", end: "2024-05-15T10:00:00.000Z" };
    const day = [new Date(2024, 4, 14), new Date(2024, 4, 16)] as const;
    expect(trackedSecondsBetween([...bad, good], ...day)).toBe(3600);
    const bins = hourBins([...bad, good]);
    expect(bins.reduce((a, b) => a + b, 0)).toBe(3600);
    expect(bestHourWindow(bins)).not.toBeNull();
    expect(bestHourWindow([NaN, ...new Array(23).fill(0)])).toBeNull();
  });

  it.each(BAD_NUMBERS)("calendar steps from %d never throw", (ms) => {
    const d = new Date(ms);
    expect(() => splitByDay(ms, ms + 86_400_000)).not.toThrow();
    expect(splitByDay(ms, ms + 86_400_000).length).toBeLessThanOrEqual(500);
    expect(() => dayKeysBetween(d, NOW, NOW)).not.toThrow();
    expect(() => weekStart(d)).not.toThrow();
    expect(typeof localDayKey(d)).toBe("string");
    expect(overlapSeconds(ms, ms, 0, 1000)).toBeGreaterThanOrEqual(0);
  });

  it("streak and heatmap skip totals with unreadable days and figures", () => {
    const totals = [
      ...BAD_TEXT.map((day) => ({ day, seconds: 100 })),
      ...BAD_NUMBERS.map((seconds) => ({ day: "2024-05-15", seconds })),
    ];
    expect(() => currentStreak(totals, NOW)).not.toThrow();
    const weeks = heatmapWeeks(totals, 2, NOW);
    expect(weeks).toHaveLength(2);
    for (const w of weeks) for (const c of w.cells) if (c) expect(heatLevel(c.seconds, 100)).toBeGreaterThanOrEqual(0);
  });
});
