// Which days a kept year of day totals reads again, and how their answers
// replace the kept ones. Local midnights come from the page's zone, so the
// cases are built from local dates and hold in any zone.
import { describe, expect, it } from "vitest";
import { dayRanges, mergeDayTotals, spansBetween, noteTotalsStep, spansOf } from "./dayTotalsPatch";

const local = (d: number, h = 0, m = 0) => new Date(2026, 4, d, h, m).getTime();
const iso = (ms: number) => new Date(ms).toISOString();
// The kept year: from the 1st at 09:30 to the 20th at 09:30.
const FROM = iso(local(1, 9, 30));
const TO = iso(local(20, 9, 30));

describe("dayRanges", () => {
  it.each([
    ["a span inside one day", [[local(5, 10), local(5, 11)]], [[local(5), local(6)]]],
    ["a span over midnight", [[local(5, 23), local(6, 1)]], [[local(5), local(7)]]],
    ["two spans on one day", [[local(5, 10), local(5, 11)], [local(5, 14), local(5, 15)]], [[local(5), local(6)]]],
    ["spans on days apart", [[local(9, 10), local(9, 11)], [local(5, 10), local(5, 11)]], [[local(5), local(6)], [local(9), local(10)]]],
    ["neighbouring days, merged", [[local(5, 10), local(5, 11)], [local(6, 10), local(6, 11)]], [[local(5), local(7)]]],
    ["the first day, cut where the year starts", [[local(1, 8), local(1, 10)]], [[local(1, 9, 30), local(2)]]],
    ["the last day, cut where the year ends", [[local(20, 8), local(20, 10)]], [[local(20), local(20, 9, 30)]]],
    ["before the year", [[local(-40, 8), local(-40, 10)]], []],
    ["after the year", [[local(25, 8), local(25, 10)]], []],
    ["no spans", [], []],
  ])("%s", (_name, spans, want) => {
    const got = dayRanges(spans.map(([lo, hi]) => ({ lo, hi })), FROM, TO);
    expect(got).toEqual(want.map(([a, b]) => ({ from: iso(a), to: iso(b) })));
  });

  it("gives up on more days than are worth reading", () => {
    expect(dayRanges([{ lo: local(1, 10), hi: local(19, 10) }], FROM, iso(local(60)))).not.toBeNull();
    expect(dayRanges([{ lo: local(1, 10), hi: local(40, 10) }], FROM, iso(local(60)))).toBeNull();
  });

  it("an unreadable range or entry time reads the year", () => {
    expect(dayRanges([{ lo: local(5), hi: local(5, 1) }], "never", TO)).toBeNull();
    expect(spansOf({ start: "soon", end: iso(local(5)) })).toBeNull();
    expect(spansOf({ start: iso(local(5)), end: null })).toEqual([]);
    expect(spansOf({ start: iso(local(5, 2)), end: iso(local(5, 1)) })).toEqual([{ lo: local(5, 1), hi: local(5, 2) }]);
  });
});

describe("spansBetween", () => {
  it("joins the steps, and knows nothing across a reload or a step it never saw", () => {
    const steps = new Map();
    noteTotalsStep(steps, 1001, [{ lo: 1, hi: 2 }]);
    noteTotalsStep(steps, 1002, []);
    noteTotalsStep(steps, 1003, [{ lo: 5, hi: 6 }]);
    expect(spansBetween(steps, 1000, 1003)).toEqual([{ lo: 1, hi: 2 }, { lo: 5, hi: 6 }]);
    noteTotalsStep(steps, 1004, null);
    expect(spansBetween(steps, 1002, 1004)).toBeNull();
    expect(spansBetween(steps, 1004, 1006)).toBeNull();
  });
});

describe("mergeDayTotals", () => {
  it("replaces every day of the ranges, drops a day that lost its time, keeps the rest in order", () => {
    const kept = [
      { day: "2026-05-04", seconds: 10 },
      { day: "2026-05-05", seconds: 20 },
      { day: "2026-05-06", seconds: 30 },
      { day: "2026-05-09", seconds: 40 },
    ];
    const ranges = [{ from: iso(local(5)), to: iso(local(7)) }];
    expect(mergeDayTotals(kept, ranges, [[{ day: "2026-05-06", seconds: 35 }]])).toEqual([
      { day: "2026-05-04", seconds: 10 },
      { day: "2026-05-06", seconds: 35 },
      { day: "2026-05-09", seconds: 40 },
    ]);
    expect(mergeDayTotals(kept, [{ from: iso(local(7)), to: iso(local(8)) }], [[{ day: "2026-05-07", seconds: 5 }]]).map((d) => d.day)).toEqual([
      "2026-05-04", "2026-05-05", "2026-05-06", "2026-05-07", "2026-05-09",
    ]);
  });
});
