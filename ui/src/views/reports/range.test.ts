import { setZone } from "../../test/setZone";
import { describe, expect, it } from "vitest";
import { computeRange, customRangeError, previousPeriod, type RangeKey } from "./range";

setZone("Europe/Berlin");

// Local wall-clock helper: month is 1-based here for readability.
const at = (y: number, mo: number, d: number, h = 12, mi = 0) => new Date(y, mo - 1, d, h, mi);
const iso = (d: Date) => d.toISOString();

describe("computeRange in Europe/Berlin", () => {
  const cases: Array<[string, RangeKey, Date, string, string, string?, string?]> = [
    // A week holding the spring change (29 March 2026, 02:00 → 03:00).
    ["week on the Sunday of the change", "week", at(2026, 3, 29, 15), "2026-03-22T23:00:00.000Z", "2026-03-29T21:59:59.999Z"],
    ["week on a Monday is today only", "week", at(2026, 3, 30, 9), "2026-03-29T22:00:00.000Z", "2026-03-30T21:59:59.999Z"],
    // The autumn change (25 October 2026, 03:00 → 02:00) inside the week.
    ["week after the autumn change", "week", at(2026, 10, 27, 8), "2026-10-25T23:00:00.000Z", "2026-10-27T22:59:59.999Z"],
    ["week holding the autumn change", "week", at(2026, 10, 25, 23, 30), "2026-10-18T22:00:00.000Z", "2026-10-25T22:59:59.999Z"],
    ["month on the 1st", "month", at(2026, 4, 1, 0, 5), "2026-03-31T22:00:00.000Z", "2026-04-01T21:59:59.999Z"],
    ["month across the change", "month", at(2026, 3, 31), "2026-02-28T23:00:00.000Z", "2026-03-31T21:59:59.999Z"],
    ["last7 back across the change", "last7", at(2026, 4, 1), "2026-03-25T23:00:00.000Z", "2026-04-01T21:59:59.999Z"],
    ["last30 back across the change", "last30", at(2026, 4, 10), "2026-03-11T23:00:00.000Z", "2026-04-10T21:59:59.999Z"],
    ["custom days", "custom", at(2026, 4, 10), "2026-03-27T23:00:00.000Z", "2026-03-30T21:59:59.999Z", "2026-03-28", "2026-03-30"],
    ["custom from after to swaps by day", "custom", at(2026, 4, 10), "2026-03-27T23:00:00.000Z", "2026-03-30T21:59:59.999Z", "2026-03-30", "2026-03-28"],
    ["custom bad from falls back to today−6", "custom", at(2026, 4, 10), "2026-04-03T22:00:00.000Z", "2026-04-09T21:59:59.999Z", "", "2026-04-09"],
    ["custom bad to leaves the end of today", "custom", at(2026, 4, 10), "2026-04-01T22:00:00.000Z", "2026-04-10T21:59:59.999Z", "2026-04-02", "2026-4-9"],
    ["custom both cleared", "custom", at(2026, 4, 10), "2026-04-03T22:00:00.000Z", "2026-04-10T21:59:59.999Z", "", ""],
    ["custom bad to and a future from swap", "custom", at(2026, 4, 10), "2026-04-09T22:00:00.000Z", "2026-04-12T21:59:59.999Z", "2026-04-12", "x"],
  ];
  it.each(cases)("%s", (_name, key, now, from, to, cf = "2000-01-01", ct = "2000-01-02") => {
    const r = computeRange(key, cf, ct, now);
    expect([iso(r.from), iso(r.to)]).toEqual([from, to]);
  });
});

describe("customRangeError", () => {
  it.each([
    ["2026-03-30", "2026-03-28", true],
    ["2026-03-28", "2026-03-28", false],
    ["2026-03-28", "2026-03-30", false],
    ["", "2026-03-28", false],
    ["2026-03-30", "2026-3-28", false],
  ])("%s to %s refused: %s", (from, to, refused) => {
    expect(customRangeError(from, to) !== null).toBe(refused);
  });
});

describe("previousPeriod", () => {
  it("on a Monday is the day before", () => {
    const p = previousPeriod(computeRange("week", "", "", at(2026, 3, 30, 9)));
    expect([iso(p.from), iso(p.to)]).toEqual(["2026-03-28T22:00:00.000Z", "2026-03-29T22:00:00.000Z"]);
  });
  it("for a week on Wednesday runs Friday 00:00 to Monday 00:00", () => {
    const p = previousPeriod(computeRange("week", "", "", at(2026, 5, 13, 9)));
    expect([iso(p.from), iso(p.to)]).toEqual(["2026-05-07T22:00:00.000Z", "2026-05-10T22:00:00.000Z"]);
  });
  it("keeps the range's length in milliseconds across a clock change", () => {
    const r = computeRange("week", "", "", at(2026, 3, 29, 15));
    const p = previousPeriod(r);
    expect(r.from.getTime() - p.from.getTime()).toBe(r.to.getTime() - r.from.getTime() + 1);
    // 7 days less the lost hour, so the stretch starts at 01:00, not at midnight.
    expect(iso(p.from)).toBe("2026-03-16T00:00:00.000Z");
  });
});
