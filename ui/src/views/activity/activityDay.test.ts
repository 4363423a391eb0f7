import { describe, expect, it } from "vitest";
import { barPercent } from "../../charts/geometry";
import { appSummary, clipSegment, shownDay } from "./activityDay";
import { at, seg } from "./testFixtures";

describe("shownDay", () => {
  it.each([
    [0, at(0), at(23, 59, 59, 999), "2024-05-15"],
    [-1, at(0, 0, 0, 0, 14), at(23, 59, 59, 999, 14), "2024-05-14"],
    [-15, new Date(2024, 3, 30), new Date(2024, 3, 30, 23, 59, 59, 999), "2024-04-30"],
  ])("offset %d", (offset, from, to, key) => {
    expect(shownDay(offset, at(10, 30))).toEqual({ from: from.getTime(), to: to.getTime(), key });
  });

  it("crosses a year boundary", () => {
    expect(shownDay(-1, new Date(2025, 0, 1, 8)).key).toBe("2024-12-31");
  });
});

describe("clipSegment", () => {
  const s = seg("Code", at(23, 50, 0, 0, 14), at(0, 10));
  it("keeps yesterday's part up to 23:59:59.999 (599 s)", () => {
    const day = shownDay(-1, at(12));
    expect(clipSegment(s, day.from, day.to)).toEqual({ startMs: at(23, 50, 0, 0, 14).getTime(), endMs: day.to, seconds: 599 });
  });
  it("starts today's part at midnight", () => {
    const day = shownDay(0, at(12));
    expect(clipSegment(s, day.from, day.to)).toEqual({ startMs: at(0).getTime(), endMs: at(0, 10).getTime(), seconds: 600 });
  });
  it("gives 0 seconds for a segment outside the day", () => {
    const day = shownDay(0, at(12));
    expect(clipSegment(seg("X", at(9, 0, 0, 0, 13), at(9, 5, 0, 0, 13)), day.from, day.to).seconds).toBe(0);
  });
});

describe("appSummary", () => {
  const day = shownDay(0, at(12));
  it("sums per app, largest first, ties in first-appearance order", () => {
    const segments = [
      seg("Firefox", at(11), at(11, 10), "github.com"),
      seg("Code", at(10), at(10, 20)),
      seg("Slack", at(9, 30), at(9, 40)),
      seg("Firefox", at(9), at(9, 10), "news.example"),
      seg("Code", at(8, 59, 59, 500, 14), at(0, 0, 0, 500)),
    ];
    const got = appSummary(segments, day.from, day.to);
    expect(got.rows).toEqual([
      { app: "Firefox", seconds: 1200 },
      { app: "Code", seconds: 1200 },
      { app: "Slack", seconds: 600 },
    ]);
    expect(got.total).toBe(3000);
    expect(got.max).toBe(1200);
    expect(barPercent(600, got.max)).toBe(50);
  });

  it("one app recorded all day gives one row", () => {
    const got = appSummary([seg("Code", at(0, 0, 0, 0, 14), at(0, 0, 0, 0, 16))], day.from, day.to);
    expect(got.rows).toEqual([{ app: "Code", seconds: 86399 }]);
  });

  it("an empty day has no rows and no bar", () => {
    const got = appSummary([], day.from, day.to);
    expect(got).toEqual({ rows: [], total: 0, max: 0 });
    expect(barPercent(0, 0)).toBe(0);
  });
});
