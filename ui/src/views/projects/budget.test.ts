import { describe, expect, it } from "vitest";
import { budgetMeter, monthSpent, windowTotals } from "./budget";
import type { TimeEntry } from "../../api/types";

const H = 3600;

function entry(projectId: string | null, start: Date, end: Date | null): TimeEntry {
  return {
    id: `${projectId}-${start.getTime()}`,
    project_id: projectId,
    description: "",
    start: start.toISOString(),
    end: end ? end.toISOString() : null,
    billable: true,
    tags: "",
    created_at: start.toISOString(),
  };
}

describe("budgetMeter", () => {
  const P = "p1";
  it.each([
    // period, budget hours, month seconds, all-time seconds, state, fill, text
    ["month", 20, 16 * H, 0, "warn", 80, "16h 0m / 20h this month · 80%"],
    ["month", 20, 17 * H, 0, "warn", 85, "17h 0m / 20h this month · 85%"],
    ["month", 20, 15.9 * H, 99 * H, null, 79.5, "15h 54m / 20h this month"],
    ["month", 20, 20 * H, 0, "over", 100, "20h 0m / 20h this month · over budget"],
    ["month", 20, 0, 0, null, 0, "0m / 20h this month"],
    [null, 10, 9 * H, 0, "warn", 90, "9h 0m / 10h this month · 90%"],
    ["total", 10, 1 * H, 12 * H, "over", 100, "12h 0m / 10h total · over budget"],
    ["total", 10, 12 * H, 5 * H, null, 50, "5h 0m / 10h total"],
    ["total", 1.5, 0, 1.25 * H, "warn", 83.33333333333334, "1h 15m / 1.5h total · 83%"],
    ["total", 10, 0, 9.99 * H, "warn", 99.9, "9h 59m / 10h total · 100%"],
  ] as const)("%s budget of %dh, month %d s, all-time %d s", (period, hours, m, all, state, fill, text) => {
    const meter = budgetMeter(
      { id: P, budget_hours: hours, budget_period: period },
      new Map([[P, m]]),
      new Map([[P, all]]),
    );
    expect(meter).not.toBeNull();
    expect(meter!.state).toBe(state);
    expect(meter!.fill).toBeCloseTo(fill, 6);
    expect(meter!.text).toBe(text);
  });

  it("rounds spent seconds to a whole second in the text", () => {
    const meter = budgetMeter({ id: P, budget_hours: 1, budget_period: "month" }, new Map([[P, 59.6]]), new Map());
    expect(meter!.text).toBe("1m / 1h this month");
  });

  it.each([
    ["no budget", null],
    ["zero hours", 0],
    ["negative hours", -2],
  ])("draws no meter for %s", (_name, hours) => {
    expect(budgetMeter({ id: P, budget_hours: hours, budget_period: "month" }, new Map([[P, H]]), new Map())).toBeNull();
  });

  it("counts a project without figures as 0 spent", () => {
    expect(budgetMeter({ id: P, budget_hours: 4, budget_period: "total" }, new Map(), new Map())!.text).toBe(
      "0m / 4h total",
    );
  });
});

describe("monthSpent", () => {
  const now = new Date(2024, 4, 15, 12, 0);
  it("counts only the part inside the current month", () => {
    const entries = [
      entry("a", new Date(2024, 3, 30, 23, 0), new Date(2024, 4, 1, 1, 0)),
      entry("a", new Date(2024, 4, 10, 9, 0), new Date(2024, 4, 10, 10, 30)),
      entry("a", new Date(2024, 4, 31, 23, 30), new Date(2024, 5, 1, 0, 30)),
      entry("b", new Date(2024, 3, 10, 9, 0), new Date(2024, 3, 10, 10, 0)),
    ];
    const got = monthSpent(entries, now);
    expect(got.get("a")).toBe(H + 1.5 * H + 0.5 * H);
    expect(got.has("b")).toBe(false);
  });

  it("ignores running entries and entries without a project", () => {
    const entries = [
      entry("a", new Date(2024, 4, 15, 8, 0), null),
      entry(null, new Date(2024, 4, 14, 8, 0), new Date(2024, 4, 14, 9, 0)),
    ];
    expect(monthSpent(entries, now).size).toBe(0);
  });
});

describe("windowTotals", () => {
  it("sums whole entries, keeps fractions, skips running and reversed ones", () => {
    const s = new Date(2024, 4, 10, 9, 0);
    const entries = [
      entry("a", s, new Date(s.getTime() + 1500)),
      entry("a", s, new Date(s.getTime() + H * 1000)),
      entry("a", s, new Date(s.getTime() - 5000)),
      entry("a", s, null),
      entry(null, s, new Date(s.getTime() + 9000)),
    ];
    const got = windowTotals(entries);
    expect(got.get("a")).toBe(1.5 + H);
    expect(got.size).toBe(1);
  });
});
