import { describe, expect, it } from "vitest";
import { reviewDayBounds, reviewDayKey } from "./reviewDay";

describe("reviewDayKey", () => {
  it.each([
    [new Date(2024, 4, 15, 16, 59, 59), 17, "2024-05-14"],
    [new Date(2024, 4, 15, 17, 0), 17, "2024-05-15"],
    [new Date(2024, 4, 15, 0, 0), 0, "2024-05-15"],
    [new Date(2024, 4, 15, 23, 59), 23, "2024-05-15"],
    [new Date(2024, 4, 15, 22, 0), 23, "2024-05-14"],
    [new Date(2024, 2, 1, 9, 0), 17, "2024-02-29"],
    [new Date(2025, 0, 1, 9, 0), 17, "2024-12-31"],
  ])("%s with hour %d reviews %s", (now, hour, want) => {
    expect(reviewDayKey(now, hour)).toBe(want);
  });
});

describe("reviewDayBounds", () => {
  it("a past day runs midnight to midnight", () => {
    expect(reviewDayBounds("2024-05-14", new Date(2024, 4, 15, 9))).toEqual({
      fromMs: new Date(2024, 4, 14).getTime(),
      toMs: new Date(2024, 4, 15).getTime(),
    });
  });
  it("today ends now", () => {
    const now = new Date(2024, 4, 15, 17, 30);
    expect(reviewDayBounds("2024-05-15", now)).toEqual({ fromMs: new Date(2024, 4, 15).getTime(), toMs: now.getTime() });
  });
  it("a day that has not begun ends before it starts", () => {
    const b = reviewDayBounds("2024-05-16", new Date(2024, 4, 15, 17));
    expect(b.toMs).toBeLessThan(b.fromMs);
  });
});
