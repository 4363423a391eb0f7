// Run with an English locale (the test script sets it); times are seeded in
// the machine's zone, so any zone reads the same clock faces.
import { afterEach, describe, expect, it, vi } from "vitest";
import { entry } from "../test/records";
import {
  dayLabel,
  decimalHours,
  formatAmount,
  formatClock,
  formatDuration,
  formatTime,
  formatTimeRange,
} from "./format";

const plain = (s: string) => s.replace(/[\u202f\u00a0]/g, " ");
// A local wall-clock time on 6 January 2024, as a stored timestamp.
const local = (h: number, m: number) => new Date(2024, 0, 6, h, m).toISOString();

describe("durations", () => {
  it.each([
    [0, "0m"],
    [59, "0m"],
    [3599, "59m"],
    [3600, "1h 0m"],
    [3661, "1h 1m"],
    [7500, "2h 5m"],
    [90061, "25h 1m"],
    [45.9 * 60, "45m"],
  ])("formatDuration(%d) is %s", (s, text) => expect(formatDuration(s)).toBe(text));

  it.each([
    [0, "00:00:00"],
    [59, "00:00:59"],
    [3661, "01:01:01"],
    [360000, "100:00:00"],
  ])("formatClock(%d) is %s", (s, text) => expect(formatClock(s)).toBe(text));

  it.each([
    [0, 0],
    [1, 0],
    [18, 0.01],
    [5400, 1.5],
    [2220, 0.62],
    [9, 0],
    [27, 0.01],
  ])("decimalHours(%d) is %d", (s, h) => expect(decimalHours(s)).toBe(h));
});

describe("clock times and days in the user's locale", () => {
  afterEach(() => vi.useRealTimers());

  it("writes a clock time with a numeric hour and two-digit minutes", () => {
    expect(plain(formatTime(local(9, 5)))).toBe("9:05 AM");
    expect(plain(formatTime(local(21, 40)))).toBe("9:40 PM");
  });

  it("writes a range with an en dash, ending in now while running", () => {
    const done = entry("a", local(9, 5), local(10, 30));
    expect(plain(formatTimeRange(done))).toBe("9:05 AM \u2013 10:30 AM");
    expect(plain(formatTimeRange({ ...done, end: null }))).toBe("9:05 AM \u2013 now");
  });

  it.each([
    ["2024-03-15", "Today"],
    ["2024-03-14", "Yesterday"],
    ["2024-03-16", "Saturday, Mar 16"],
    ["2024-01-06", "Saturday, Jan 6"],
  ])("dayLabel(%s) on 2024-03-15 is %s", (key, text) => {
    expect(dayLabel(key, new Date(2024, 2, 15, 8))).toBe(text);
  });

  it.each([
    [new Date(2024, 2, 1, 0, 5), "2024-02-29"],
    [new Date(2025, 0, 1, 23, 59), "2024-12-31"],
  ])("the day before %s is Yesterday across month and year ends", (now, key) => {
    expect(dayLabel(key, now)).toBe("Yesterday");
  });

  it("uses the current day when no day is given", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2024, 6, 4, 12));
    expect(dayLabel("2024-07-04")).toBe("Today");
  });

  it.each([
    [1234.5, "1,234.50"],
    [0, "0.00"],
    [0.005, "0.01"],
    [-12, "-12.00"],
    [1e6, "1,000,000.00"],
  ])("formatAmount(%d) is %s", (n, text) => expect(formatAmount(n)).toBe(text));
});
