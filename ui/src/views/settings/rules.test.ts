import { describe, expect, it } from "vitest";
import { hourLabel } from "../../format/dates";
import {
  atLeastOne,
  breakMinutesInput,
  focusMinutesInput,
  importConfirmText,
  importToastText,
  logoAccepted,
  syncStatusText,
  weeklyGoalInput,
} from "./rules";

describe("number fields", () => {
  // typed text → [idle/nudge, focus block, break, weekly goal]
  const cases: [string, number, number, number, number][] = [
    ["", 1, 50, 10, 0],
    ["0", 1, 50, 10, 0],
    ["-3", 1, 5, 1, 0],
    ["2.5", 2.5, 5, 2.5, 3],
    ["3", 3, 5, 3, 3],
    ["7.5", 7.5, 7.5, 7.5, 8],
    ["45", 45, 45, 45, 45],
    ["500", 500, 180, 60, 168],
    ["1e300", 1e300, 180, 60, 168],
    ["1e999", 1, 50, 10, 0], // overflows: unreadable
    ["abc", 1, 50, 10, 0],
    ["-0.4", 1, 5, 1, 0],
  ];
  it.each(cases)("%j stores idle %d, focus %d, break %d, goal %d", (text, idle, focus, brk, goal) => {
    expect(atLeastOne(text)).toBe(idle);
    expect(focusMinutesInput(text)).toBe(focus);
    expect(breakMinutesInput(text)).toBe(brk);
    expect(Object.is(weeklyGoalInput(text), goal)).toBe(true);
  });
});

describe("hour labels", () => {
  it.each([
    [0, "12 AM"],
    [1, "1 AM"],
    [11, "11 AM"],
    [12, "12 PM"],
    [13, "1 PM"],
    [17, "5 PM"],
    [23, "11 PM"],
  ])("%d reads %s", (h, label) => expect(hourLabel(h)).toBe(label));
});

describe("logo limit", () => {
  it.each([
    [0, true],
    [1_000_000, true],
    [1_000_001, false],
    [1_048_576, false],
  ])("%d bytes accepted: %s", (size, ok) => expect(logoAccepted(size)).toBe(ok));
});

describe("import texts", () => {
  it("asks about projects only for CSV", () => {
    expect(importConfirmText("csv")).toBe(
      "Import will add time entries and may create projects to this device. Continue?",
    );
    expect(importConfirmText("ics")).toBe("Import will add time entries to this device. Continue?");
  });

  it.each([
    [{ entries: 12, projects_created: 0, skipped: 0, source: "CSV" }, "Imported 12 entries from CSV."],
    [
      { entries: 12, projects_created: 3, skipped: 0, source: "Toggl" },
      "Imported 12 entries, 3 new projects from Toggl.",
    ],
    [
      { entries: 1, projects_created: 0, skipped: 2, source: "calendar" },
      "Imported 1 entries (2 rows skipped) from calendar.",
    ],
    [
      { entries: 0, projects_created: 1, skipped: 4, source: "Harvest" },
      "Imported 0 entries, 1 new projects (4 rows skipped) from Harvest.",
    ],
  ])("%j", (result, text) => expect(importToastText(result)).toBe(text));
});

describe("sync status line", () => {
  it("names the last sync and the first 8 characters of the device", () => {
    const when = (ts: string) => `<${ts}>`;
    expect(syncStatusText({ last: null, device: "0123456789abcdef" }, when)).toBe(
      "Not synced yet · this device 01234567",
    );
    expect(syncStatusText({ last: "2024-05-01T10:00:00.000Z", device: "abc" }, when)).toBe(
      "Last synced <2024-05-01T10:00:00.000Z> · this device abc",
    );
  });
});
