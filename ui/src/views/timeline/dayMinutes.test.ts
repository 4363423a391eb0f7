import { describe, expect, test } from "vitest";
import { inZone, local } from "../../test/zone";
import { dayStartOf, minuteOf, minuteToTime, pointerToMinute } from "./dayMinutes";

describe("pointerToMinute", () => {
  test.each([
    [0, 56, 0],
    [-30, 56, 0],
    [56 * 9, 56, 540],
    [56 * 9 + 2.3, 56, 540], // 9:02.46 → nearest step below
    [(56 * (9 * 60 + 2.5)) / 60, 56, 545], // exactly half a step goes up
    [56 * 30, 56, 1440],
    [448 * 9 + 448 / 12, 448, 545],
  ])("y=%d at %d px/h → %d", (y, p, want) => {
    expect(pointerToMinute(y, p)).toBe(want);
  });
});

describe("an ordinary day", () => {
  inZone("America/New_York");
  test("minutes and times agree with the wall clock", () => {
    const start = dayStartOf(local(2024, 6, 3, 15, 0), -2);
    expect(start).toBe(local(2024, 6, 1).getTime());
    expect(minuteToTime(start, 545.9)).toBe(local(2024, 6, 1, 9, 5).toISOString());
    expect(minuteOf(local(2024, 6, 1, 9, 5, 30).getTime(), start)).toBe(545.5);
  });
});

describe("days with a clock change (Berlin)", () => {
  inZone("Europe/Berlin");
  test.each([
    // 31 March 2024: 02:00 becomes 03:00, so 600 elapsed minutes end at 11:00.
    ["spring", 2024, 3, 31, 600, "2024-03-31T09:00:00.000Z"],
    // 27 October 2024: 03:00 becomes 02:00, so 600 elapsed minutes end at 09:00.
    ["autumn", 2024, 10, 27, 600, "2024-10-27T08:00:00.000Z"],
  ])("%s: a minute is elapsed time since local midnight", (_n, y, mo, d, m, iso) => {
    const start = dayStartOf(local(y, mo, d, 12), 0);
    expect(minuteToTime(start, m)).toBe(iso);
    expect(minuteOf(Date.parse(iso), start)).toBe(m);
  });

  test("the day before the change starts at its own midnight", () => {
    expect(new Date(dayStartOf(local(2024, 4, 1, 12), -1)).toISOString()).toBe("2024-03-30T23:00:00.000Z");
  });
});
