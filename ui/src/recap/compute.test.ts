import { setZone } from "../test/setZone";
import { describe, expect, it, vi } from "vitest";
import type { AllTimeStats, TimeEntry } from "../api/types";
import { computeRecap, goalPercent, longWeekday, recapDue, recapRecords, recapTrend, shortMonthDay } from "./compute";

setZone("Europe/Berlin");

// May 2026: Monday 4 is last week's Monday when "now" is Wednesday 13.
const t = (d: number, h: number, m = 0) => new Date(2026, 4, d, h, m).toISOString();
const now = new Date(2026, 4, 13, 10);
let n = 0;
const e = (start: string, end: string | null): TimeEntry => ({
  id: `e${++n}`, project_id: null, description: "", start, end, billable: true, tags: "", created_at: start,
});

describe("computeRecap", () => {
  it("reads each entry of a long window a bounded number of times, whatever its order", () => {
    // Ninety days of an entry every five minutes, of which only last week counts.
    const many: TimeEntry[] = [];
    for (let i = 0; i < 26_000; i++) {
      const start = new Date(2026, 4, 13, 9).getTime() - i * 300_000;
      many.push(e(new Date(start).toISOString(), new Date(start + 225_000).toISOString()));
    }
    const shuffled = [...many.slice(0, 13_000).reverse(), ...many.slice(13_000)];
    const parse = vi.spyOn(Date, "parse");
    const a = computeRecap(many, now)!;
    const b = computeRecap(shuffled, now)!;
    expect(parse.mock.calls.length).toBeLessThan(2 * 8 * many.length);
    parse.mockRestore();
    expect(b).toEqual(a);
    expect(a.total).toBe(2016 * 225);
  });

  it("no finished time last week gives no recap, whatever the week before held", () => {
    expect(computeRecap([e(t(12, 9), t(12, 17)), e(t(8, 9), null), e(new Date(2026, 3, 28, 9).toISOString(), new Date(2026, 3, 28, 17).toISOString())], now)).toBeNull();
  });

  it("60 and 30 minutes give 67 % deep work", () => {
    const r = computeRecap([e(t(6, 9), t(6, 10)), e(t(5, 9), t(5, 9, 30))], now)!;
    expect(r.total).toBe(5400);
    expect(Math.round(r.deepShare * 100)).toBe(67);
    expect(r.lastWeekKey).toBe("2026-05-04");
    expect(r.thisWeekKey).toBe("2026-05-11");
  });

  it("weighs only the part inside last week", () => {
    // 70 minutes, 40 of them before last Monday: 30 count, none as deep work.
    const r = computeRecap([e(t(3, 23, 20), t(4, 0, 30))], now)!;
    expect(r.total).toBe(1800);
    expect(r.deepShare).toBe(0);
    expect(r.bestDay).toEqual({ key: "2026-05-04", seconds: 1800 });
  });

  it("an entry from Sunday 23:00 into this Monday gives last Sunday one hour", () => {
    const r = computeRecap([e(t(10, 23), t(11, 1))], now)!;
    expect(r.total).toBe(3600);
    expect(r.bestDay).toEqual({ key: "2026-05-10", seconds: 3600 });
  });

  it("on equal days keeps the day reached first, newest entries first", () => {
    const r = computeRecap([e(t(5, 9), t(5, 10)), e(t(8, 9), t(8, 10)), e(t(6, 9), t(6, 10))], now)!;
    expect(r.bestDay?.key).toBe("2026-05-08");
  });

  it("sums the week before for the trend", () => {
    const r = computeRecap([e(t(5, 9), t(5, 10)), e(new Date(2026, 3, 28, 9).toISOString(), new Date(2026, 3, 28, 10).toISOString())], now)!;
    expect(r.prevTotal).toBe(3600);
    expect(recapTrend(r)).toBe(0);
  });

  it("the running entry adds nothing", () => {
    expect(computeRecap([e(t(4, 9), null)], new Date(2026, 4, 11, 8))).toBeNull();
  });
});

describe("percentages", () => {
  it.each([
    [32 * 3600 + 15 * 60, 30, 108],
    [10 * 3600, 0, null],
    [60 * 3600, 30, 200], // no upper limit
  ])("goal of %d s against %dh", (total, goal, want) => expect(goalPercent(total, goal)).toBe(want));

  const recap = (total: number, prevTotal: number) => ({ ...computeRecap([e(t(5, 9), t(5, 10))], now)!, total, prevTotal });
  it.each([
    [100, 0, null],
    [100, 100, 0],
    [112, 100, 12],
    [875, 1000, -12], // halves upward
    [88, 100, -12],
  ])("trend of %d against %d", (total, prev, want) => expect(recapTrend(recap(total, prev))).toBe(want));
});

describe("recapRecords", () => {
  const r = computeRecap([e(t(5, 9), t(5, 10))], now)!;
  const stats = (p: Partial<AllTimeStats>): AllTimeStats => ({
    total_seconds: 1, active_days: 1, first_day: null, best_day: null, best_week: null,
    longest_session_seconds: 0, longest_session_day: null, longest_streak_days: 0, current_streak_days: 0, ...p,
  });
  it.each([
    ["nothing loaded", null, []],
    ["best day in last week", stats({ best_day: { day: "2026-05-10", seconds: 29100 } }), ["best day ever (8h 5m)"]],
    ["best day this week adds nothing", stats({ best_day: { day: "2026-05-11", seconds: 29100 } }), []],
    ["best day the Sunday before", stats({ best_day: { day: "2026-05-03", seconds: 9 } }), []],
    ["best week is last week", stats({ best_week: { day: "2026-05-04", seconds: 116100 } }), ["best week ever (32h 15m)"]],
    ["best week is another week", stats({ best_week: { day: "2026-04-27", seconds: 116100 } }), []],
    [
      "all three in order",
      stats({
        best_day: { day: "2026-05-04", seconds: 3600 },
        best_week: { day: "2026-05-04", seconds: 7200 },
        longest_session_seconds: 5400,
        longest_session_day: "2026-05-07",
      }),
      ["best day ever (1h 0m)", "best week ever (2h 0m)", "longest session ever (1h 30m)"],
    ],
  ])("%s", (_n, s, want) => expect(recapRecords(r, s as AllTimeStats | null)).toEqual(want));
});

describe("labels", () => {
  it("names the Monday and the best day's weekday in the locale", () => {
    expect(shortMonthDay(new Date(2026, 4, 4))).toBe("May 4");
    expect(longWeekday("2026-05-05")).toBe("Tuesday");
  });
});

describe("dismissal", () => {
  const list = [e(t(6, 9), t(6, 17)), e(t(12, 9), t(12, 17))];
  it("lasts until the next Monday 00:00", () => {
    const wed = computeRecap(list, now);
    const dismissed = wed!.thisWeekKey;
    expect(recapDue(wed, null)).toBe(true);
    expect(recapDue(wed, dismissed)).toBe(false);
    expect(recapDue(computeRecap(list, new Date(2026, 4, 17, 23, 59)), dismissed)).toBe(false);
    const monday = computeRecap(list, new Date(2026, 4, 18, 0, 0));
    expect(recapDue(monday, dismissed)).toBe(true);
    expect(monday!.total).toBe(8 * 3600);
    expect(monday!.lastWeekKey).toBe("2026-05-11");
  });
});

describe("a week with the spring clock change", () => {
  it("counts real seconds across the skipped hour", () => {
    // Sunday 29 March 2026, 01:00 to 04:00 local is two hours long.
    const r = computeRecap([e(new Date(2026, 2, 29, 1).toISOString(), new Date(2026, 2, 29, 4).toISOString())], new Date(2026, 2, 31, 9))!;
    expect(r.total).toBe(7200);
    expect(r.bestDay).toEqual({ key: "2026-03-29", seconds: 7200 });
    expect(r.lastWeekKey).toBe("2026-03-23");
    expect(r.thisWeekKey).toBe("2026-03-30");
  });
});
