import { setZone } from "../test/setZone";
import { describe, expect, it } from "vitest";
import { heatLevel, heatmapWeeks } from "../format/dates";
import {
  DIAL_TICKS,
  DONUT_CIRCUMFERENCE as DC,
  RING_CIRCUMFERENCE as RC,
  RING_RADIUS,
  dayLabelShown,
  dialSpokes,
  donutSlices,
  heatmapMonthLabels,
  parseGoal,
  ringDashOffset,
  ringProgress,
  segmentHeight,
  shortDayLabel,
} from "./geometry";

setZone("Europe/Berlin");

describe("goal ring", () => {
  it("has the radius of the stroke-inset box", () => expect(RING_RADIUS).toBe(68.5));
  it.each([
    [0, 30, 0, RC],
    [54000, 30, 0.5, RC / 2],
    [40 * 3600, 30, 1, 0], // over the goal: full, not beyond
    [9999, 0, 0, RC], // no goal: no progress
  ])("%d s of a %dh goal", (s, goal, p, offset) => {
    expect(ringProgress(s, goal)).toBeCloseTo(p);
    expect(ringDashOffset(ringProgress(s, goal))).toBeCloseTo(offset);
  });
  it.each([
    ["200", null], ["-1", null], ["7.6", 8], ["168.4", 168], ["168.5", null], ["-0.4", 0],
    ["", 0], ["abc", null], ["1e2", 100], ["Infinity", null], ["12", 12],
  ])("goal text %j → %s", (text, want) => {
    const got = parseGoal(text);
    expect(got).toBe(want);
    if (got === 0) expect(Object.is(got, -0)).toBe(false);
  });
});

describe("days chart", () => {
  it.each([
    [3, 36000, 2], // a few seconds still shows a 2 % block
    [18000, 36000, 50],
    [36000, 36000, 100],
    [100, 0, 0],
  ])("segment of %d s with max %d → %d %%", (s, max, h) => expect(segmentHeight(s, max)).toBeCloseTo(h));

  it("writes month/day without zeros", () => {
    expect(shortDayLabel("2026-01-06")).toBe("1/6");
    expect(shortDayLabel("2026-12-31")).toBe("12/31");
  });

  it("labels every column up to 14 days, else every fifth and today", () => {
    const shown = (count: number, today: number) =>
      Array.from({ length: count }, (_, i) => i).filter((i) => dayLabelShown(i, count, i === today));
    expect(shown(14, 13)).toHaveLength(14);
    expect(shown(15, 14)).toEqual([0, 5, 10, 14]);
    expect(shown(30, 12)).toEqual([0, 5, 10, 12, 15, 20, 25]);
  });
});

describe("rhythm dial", () => {
  const bins = Array(24).fill(0);
  bins[9] = 3600;
  bins[10] = 1800;
  const spokes = dialSpokes(bins, { startHour: 9, endHour: 12, seconds: 5400, hours: [9, 10, 11] });
  const len = (s: (typeof spokes)[number]) => Math.hypot(s.x2 - s.x1, s.y2 - s.y1);

  it("draws each hour clockwise from the top", () => {
    expect(spokes[0]).toMatchObject({ x1: 115, y1: 71 });
    expect(spokes[6].x1).toBeCloseTo(159);
    expect(spokes[6].y1).toBeCloseTo(115);
    expect(spokes[12].y1).toBeCloseTo(159);
    expect(spokes[18].x1).toBeCloseTo(71);
  });
  it("sizes spokes by share of the peak", () => {
    expect(len(spokes[9])).toBeCloseTo(52);
    expect(spokes[9].opacity).toBeCloseTo(1);
    expect(len(spokes[10])).toBeCloseTo(29);
    expect(spokes[10].opacity).toBeCloseTo(0.675);
    expect(len(spokes[3])).toBeCloseTo(2.5);
    expect(spokes[3].opacity).toBe(0.16);
  });
  it("marks the golden hours and titles each spoke", () => {
    expect(spokes.filter((s) => s.golden).map((s) => s.hour)).toEqual([9, 10, 11]);
    expect(spokes[9].title).toBe("9 AM · 1h 0m");
    expect(spokes[0].title).toBe("12 AM · 0m");
  });
  it("with no time has only short faint spokes", () => {
    const empty = dialSpokes(Array(24).fill(0), null);
    expect(empty.every((s) => len(s) > 2.49 && len(s) < 2.51 && s.opacity === 0.16 && !s.golden)).toBe(true);
  });
  it("places the ticks at radius 110", () => {
    expect(DIAL_TICKS.map((t) => [t.label, Math.round(t.x), Math.round(t.y)])).toEqual([
      ["12a", 115, 5], ["6a", 225, 115], ["12p", 115, 225], ["6p", 5, 115],
    ]);
  });
});

describe("project donut", () => {
  const row = (i: number, seconds: number) => ({ name: `P${i}`, color: `#00000${i}`, seconds });

  it("one project takes the whole circle less the gap", () => {
    const [s] = donutSlices([row(1, 100)], 100);
    expect(s.visible).toBeCloseTo(DC - 2.5);
    expect(s.gap).toBeCloseTo(2.5);
    expect(s.offset).toBeCloseTo(0);
  });
  it("offsets each slice by the fractions before it", () => {
    const s = donutSlices([row(1, 50), row(2, 25), row(3, 25)], 100);
    expect(s.map((x) => x.offset / DC)).toEqual([-0, -0.5, -0.75].map((v) => expect.closeTo(v)));
    expect(s[1].visible).toBeCloseTo(DC / 4 - 2.5);
  });
  it("six rows give six slices; a seventh becomes Other", () => {
    expect(donutSlices([1, 2, 3, 4, 5, 6].map((i) => row(i, 10)), 60)).toHaveLength(6);
    const seven = donutSlices([1, 2, 3, 4, 5, 6, 7, 8].map((i) => row(i, 10)), 80);
    expect(seven).toHaveLength(7);
    expect(seven[6]).toMatchObject({ name: "Other", color: "#c3c8d8", seconds: 20 });
  });
  it("a tiny slice never goes negative and no total draws nothing", () => {
    expect(donutSlices([row(1, 1000000), row(2, 1)], 1000001)[1].visible).toBe(0);
    expect(donutSlices([row(1, 0)], 0)[0]).toMatchObject({ visible: 0, offset: -0 });
  });
});

describe("year heatmap", () => {
  const monday = (y: number, m: number, d: number) => ({ monday: new Date(y, m - 1, d), cells: [] });
  const name = (d: Date) => String(d.getMonth() + 1);

  it("drops a label less than three weeks after the previous candidate", () => {
    // First week in January, February begins two weeks later: only January shows.
    const weeks = [monday(2026, 1, 19), monday(2026, 1, 26), monday(2026, 2, 2), monday(2026, 2, 9), monday(2026, 2, 16), monday(2026, 2, 23), monday(2026, 3, 2)];
    expect(heatmapMonthLabels(weeks, name)).toEqual([{ column: 2, label: "1" }, { column: 8, label: "3" }]);
  });
  it("judges the gap against the previous candidate even when it was dropped", () => {
    // Candidates at 0, 2 (dropped), 4 and 7: 4 − 2 < 3 drops 4 although 2 was not drawn.
    const weeks = [monday(2026, 1, 19), monday(2026, 1, 26), monday(2026, 2, 2), monday(2026, 2, 9), monday(2026, 3, 2), monday(2026, 3, 9), monday(2026, 3, 16), monday(2026, 4, 6)];
    expect(heatmapMonthLabels(weeks, name).map((l) => l.column - 2)).toEqual([0, 7]);
  });
  it("53 real weeks label about a year of months", () => {
    const labels = heatmapMonthLabels(heatmapWeeks([], 53), name);
    expect(labels.length).toBeGreaterThanOrEqual(11);
    expect(labels.length).toBeLessThanOrEqual(13);
    expect(labels[0].column).toBe(2);
  });
  it.each([
    [0, 100, 0], [1, 100, 1], [25, 100, 1], [26, 100, 2], [75, 100, 3], [76, 100, 4], [100, 100, 4], [5, 0, 0],
  ])("heat level of %d of %d is %d", (s, max, lvl) => expect(heatLevel(s, max)).toBe(lvl));
});
