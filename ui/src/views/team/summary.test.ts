import { expect, test } from "vitest";
import type { TeamMember } from "../../api/types";
import { barWidth, suggestedFileName, teamSummary } from "./summary";

const member = (id: string, entries: unknown, totals = { s: 0, a: 0 }): TeamMember => ({
  id,
  member: `M${id}`,
  from_ts: "2025-01-01T00:00:00.000Z",
  to_ts: "2025-01-31T23:59:59.999Z",
  total_seconds: totals.s,
  total_amount: totals.a,
  entries_json: typeof entries === "string" ? entries : JSON.stringify(entries),
  imported_at: "2025-02-01T00:00:00.000Z",
});

test("labels, sums, ordering by seconds with ties in first-appearance order", () => {
  const s = teamSummary([
    member(
      "2",
      [
        { project: "Site", client: "Harbor Co", seconds: 100, amount: 10 },
        { project: null, client: "Harbor Co", seconds: 300, amount: 0 },
        { project: null, client: null, seconds: 50, amount: 0 },
        { project: "Docs", client: "", seconds: 100, amount: 5 },
      ],
      { s: 550, a: 15 },
    ),
    member("1", [{ project: "Site", client: "Harbor Co", seconds: 200, amount: 20 }], { s: 200, a: 20 }),
  ]);
  expect(s.totalSeconds).toBe(750);
  expect(s.totalAmount).toBe(35);
  expect(s.rows).toEqual([
    { label: "Harbor Co · Site", seconds: 300, amount: 30 },
    { label: "Harbor Co · —", seconds: 300, amount: 0 },
    { label: "Docs", seconds: 100, amount: 5 },
    { label: "No project", seconds: 50, amount: 0 },
  ]);
  expect(s.maxSeconds).toBe(300);
});

test("an unreadable timesheet counts in the totals only", () => {
  const s = teamSummary([
    member("1", "{not json", { s: 3600, a: 50 }),
    member("2", { not: "an array" }, { s: 60, a: 0 }),
    member("3", [{ project: "P", client: null, seconds: 60, amount: 0 }], { s: 60, a: 0 }),
  ]);
  expect(s.totalSeconds).toBe(3720);
  expect(s.totalAmount).toBe(50);
  expect(s.rows).toEqual([{ label: "P", seconds: 60, amount: 0 }]);
});

test("the same file imported twice counts twice", () => {
  const m = [{ project: "P", client: "C", seconds: 60, amount: 1 }];
  const s = teamSummary([member("1", m, { s: 60, a: 1 }), member("2", m, { s: 60, a: 1 })]);
  expect(s.rows).toEqual([{ label: "C · P", seconds: 120, amount: 2 }]);
  expect(s.totalSeconds).toBe(120);
});

test("no members", () => {
  expect(teamSummary([])).toEqual({ totalSeconds: 0, totalAmount: 0, rows: [], maxSeconds: 0 });
  expect(barWidth(10, 0)).toBe(0);
  expect(barWidth(50, 200)).toBe(25);
});

test.each([
  ["north  office", "timesheet-north-office.bcteam"],
  ["  Ada\tLovelace \n", "timesheet-Ada-Lovelace.bcteam"],
  ["R&D / Ops", "timesheet-R&D-Ops.bcteam"],
  ["../../etc/x", "timesheet-..-..-etc-x.bcteam"],
])("suggested name for %j", (name, want) => {
  expect(suggestedFileName(name)).toBe(want);
});
