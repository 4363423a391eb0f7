import { describe, expect, test } from "vitest";
import { inZone, local } from "../../test/zone";
import { dayStartOf, minuteOf, minuteToTime } from "./dayMinutes";
import { createSpan, dragTo, moveSpan, resizeEnd, type MoveDrag, type ResizeDrag } from "./drag";

const move = (origStart: number, origEnd: number, grabMin: number, curMin: number): MoveDrag => ({
  kind: "move",
  id: "a",
  grabMin,
  origStart,
  origEnd,
  curMin,
  startY: 100,
  moved: true,
});
const resize = (origStart: number, curMin: number): ResizeDrag => ({ kind: "resize", id: "a", origStart, curMin });

describe("create", () => {
  test.each([
    [600, 600, null],
    [600, 605, { startMin: 600, endMin: 605 }],
    [720, 600, { startMin: 600, endMin: 720 }],
  ])("%i → %i", (a, b, want) => {
    expect(createSpan({ kind: "create", startMin: a, curMin: b })).toEqual(want);
  });
});

describe("move", () => {
  test.each([
    ["one step down", move(540, 600, 560, 565), { startMin: 545, endMin: 605 }],
    ["keeps its offset from the grid", move(547.5, 607.5, 560, 565), { startMin: 552.5, endMin: 612.5 }],
    ["stops at midnight with its length", move(1320, 1380, 1330, 1440), { startMin: 1380, endMin: 1440 }],
    ["stops at the day's start", move(60, 120, 90, 0), { startMin: 0, endMin: 60 }],
  ])("%s", (_n, d, want) => {
    expect(moveSpan(d)).toEqual(want);
  });

  test("moves only after 4 px, and then stays moved", () => {
    const d0 = { ...move(540, 600, 560, 560), moved: false };
    const d1 = dragTo(d0, 560, 103);
    expect(d1).toMatchObject({ moved: false });
    const d2 = dragTo(d1, 565, 96);
    expect(d2).toMatchObject({ moved: true, curMin: 565 });
    expect(dragTo(d2, 560, 100)).toMatchObject({ moved: true });
  });
});

describe("resize", () => {
  test.each([
    ["to the pointer", resize(540, 600), 600],
    ["never shorter than a step", resize(540, 500), 545],
    ["a press without moving still rewrites the end", resize(547.5, 545), 552.5],
    ["clamped at midnight", resize(1438, 1440), 1440],
  ])("%s", (_n, d, want) => {
    expect(resizeEnd(d)).toBe(want);
  });
});

describe("drags on a day with a clock change", () => {
  inZone("Europe/Berlin");
  const cases = [
    ["spring", local(2024, 3, 31, 12)],
    ["autumn", local(2024, 10, 27, 12)],
  ] as const;

  test.each(cases)("%s: a block after the change moved one step is written one step later", (_n, noon) => {
    const day = dayStartOf(noon, 0);
    const start = noon.getTime() - 2 * 3600_000; // 10:00, after the change
    const end = start + 3600_000;
    const span = moveSpan(move(minuteOf(start, day), minuteOf(end, day), 600, 605));
    expect(Date.parse(minuteToTime(day, span.startMin)) - start).toBe(5 * 60_000);
    expect(Date.parse(minuteToTime(day, span.endMin)) - end).toBe(5 * 60_000);
  });

  test.each(cases)("%s: a create drawn after the change is written where it was drawn", (_n, noon) => {
    const day = dayStartOf(noon, 0);
    const span = createSpan({ kind: "create", startMin: minuteOf(noon.getTime(), day), curMin: minuteOf(noon.getTime(), day) + 30 })!;
    expect(minuteToTime(day, span.startMin)).toBe(noon.toISOString());
    expect(Date.parse(minuteToTime(day, span.endMin)) - noon.getTime()).toBe(30 * 60_000);
  });

  test.each(cases)("%s: a resize after the change ends where it was drawn", (_n, noon) => {
    const day = dayStartOf(noon, 0);
    const s = minuteOf(noon.getTime(), day);
    expect(minuteToTime(day, resizeEnd(resize(s, s + 45)))).toBe(new Date(noon.getTime() + 45 * 60_000).toISOString());
  });
});
