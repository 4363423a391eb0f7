import { expect, test } from "vitest";
import type { TeamMemberRow } from "../../api/types";
import { barPercent } from "../../charts/geometry";
import { suggestedFileName, teamSummary } from "./summary";

const member = (id: string, s: unknown, a: unknown): TeamMemberRow => ({
  id,
  member: `M${id}`,
  from_ts: "2025-01-01T00:00:00.000Z",
  to_ts: "2025-01-31T23:59:59.999Z",
  total_seconds: s as number,
  total_amount: a as number,
  imported_at: "2025-02-01T00:00:00.000Z",
});

test("totals of the members; rows by seconds, ties in first-appearance order", () => {
  const s = teamSummary(
    [member("2", 550, 15), member("1", 200, 20)],
    [
      { label: "Docs", seconds: 100, amount: 5 },
      { label: "Harbor Co · Site", seconds: 300, amount: 30 },
      { label: "No project", seconds: 50, amount: 0 },
      { label: "Harbor Co · —", seconds: 300, amount: 0 },
    ],
  );
  expect(s.totalSeconds).toBe(750);
  expect(s.totalAmount).toBe(35);
  expect(s.rows.map((r) => r.label)).toEqual(["Harbor Co · Site", "Harbor Co · —", "Docs", "No project"]);
  expect(s.maxSeconds).toBe(300);
});

test("a total or a row number that is not a number counts as 0", () => {
  const s = teamSummary(
    [member("1", "3600", null), member("2", 60, 1.5)],
    [{ label: "P", seconds: "60" as unknown as number, amount: Number.NaN }],
  );
  expect(s.totalSeconds).toBe(60);
  expect(s.totalAmount).toBe(1.5);
  expect(s.rows).toEqual([{ label: "P", seconds: 0, amount: 0 }]);
});

test("no members", () => {
  expect(teamSummary([], [])).toEqual({ totalSeconds: 0, totalAmount: 0, rows: [], maxSeconds: 0 });
  expect(barPercent(10, 0)).toBe(0);
  expect(barPercent(50, 200)).toBe(25);
});

test.each([
  ["north  office", "timesheet-north-office.bcteam"],
  ["  Ada\tLovelace \n", "timesheet-Ada-Lovelace.bcteam"],
  ["R&D / Ops", "timesheet-R&D-Ops.bcteam"],
  ["../../etc/x", "timesheet-..-..-etc-x.bcteam"],
])("suggested name for %j", (name, want) => {
  expect(suggestedFileName(name)).toBe(want);
});
