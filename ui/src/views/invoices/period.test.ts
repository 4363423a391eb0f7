import { describe, expect, test } from "vitest";
import { inZone, local } from "../../test/zone";
import { currentMonthKeys, dayAt, isDayKey, periodBounds } from "./period";

describe("periods", () => {
  inZone("America/New_York");

  test.each([
    // [name, period, now, from, to] as [y, m, d] of local days
    ["month in January", "month", [2025, 1, 15], [2025, 1, 1], [2025, 1, 31]],
    ["last month in January", "lastMonth", [2025, 1, 15], [2024, 12, 1], [2024, 12, 31]],
    ["leap February", "month", [2024, 2, 10], [2024, 2, 1], [2024, 2, 29]],
    ["across the spring change", "month", [2025, 3, 20], [2025, 3, 1], [2025, 3, 31]],
  ] as const)("%s", (_n, period, now, from, to) => {
    const b = periodBounds(period, "", "", local(now[0], now[1], now[2], 10));
    expect(b.from.getTime()).toBe(local(from[0], from[1], from[2]).getTime());
    expect(b.to.getTime()).toBe(local(to[0], to[1], to[2], 23, 59, 59, 999).getTime());
  });

  test("March's bounds are UTC texts of the local times", () => {
    const b = periodBounds("month", "", "", local(2025, 3, 20));
    expect(b.from.toISOString()).toBe("2025-03-01T05:00:00.000Z");
    expect(b.to.toISOString()).toBe("2025-04-01T03:59:59.999Z");
  });

  test("custom days; a cleared or impossible day cannot be converted", () => {
    const b = periodBounds("custom", "2025-03-09", "2025-03-10", local(2025, 1, 1));
    expect(b.from.toISOString()).toBe("2025-03-09T05:00:00.000Z");
    expect(b.to.toISOString()).toBe("2025-03-11T03:59:59.999Z");
    expect(() => periodBounds("custom", "", "2025-03-10", new Date()).from.toISOString()).toThrow(RangeError);
    expect(isDayKey("2025-02-30")).toBe(false);
    expect(isDayKey("2025-02-28")).toBe(true);
    expect(Number.isNaN(dayAt("2025-2-28", 0, 0, 0, 0).getTime())).toBe(true);
  });

  test("the custom fields start at the current month", () => {
    expect(currentMonthKeys(local(2024, 2, 10))).toEqual({ from: "2024-02-01", to: "2024-02-29" });
  });
});
