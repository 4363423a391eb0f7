import { describe, expect, it } from "vitest";
import { insightLines, type Piece } from "./insights";
import type { Report } from "./report";

const base: Report = {
  totalSeconds: 36000, totalAmount: 0, billableSeconds: 0, entryCount: 4, projectRows: [], maxProject: 0,
  tagRows: [], maxTag: 0, days: [], perDay: {}, maxDay: 0, deepCount: 0, deepSeconds: 0, longest: 0,
  sessionsPerDay: 0, focusShare: 0, bins: [], golden: null, prevSeconds: 0, busiest: null, avgPerDay: 0, activeDays: 0,
};
const text = (pieces: Piece[]) => pieces.map((p) => (typeof p === "string" ? p : `**${p.bold}**`)).join("");

describe("insightLines", () => {
  it("shows nothing when no condition holds", () => {
    expect(insightLines(base, 1, "$")).toEqual([]);
  });

  it("writes every line in order with its bold part", () => {
    const r: Report = {
      ...base,
      golden: { startHour: 23, endHour: 26, seconds: 1, hours: [23, 0, 1] },
      busiest: { key: "2020-01-06", seconds: 8 * 3600 + 300 },
      avgPerDay: 3 * 3600 + 29.6,
      deepCount: 1,
      focusShare: 0.675,
      totalAmount: 1234.5,
    };
    const lines = insightLines(r, 4, "€");
    expect(lines.map((l) => [l.icon, l.gold])).toEqual([
      ["zap", true], ["activity", false], ["target", false], ["flame", true], ["invoice", false],
    ]);
    expect(lines.map((l) => text(l.pieces))).toEqual([
      "Most of your focus lands between **11 PM and 2 AM** — that's the slot to protect for your hardest work.",
      "Busiest day was **Monday, Jan 6** (8h 5m); you average 3h 0m per active day.",
      "**68%** of your time came from 1 deep-work session of 50 minutes or more.",
      "**4 days in a row** with tracked time.",
      "**€1,234.50** billable in this range — invoice it from the Invoices tab.",
    ]);
  });

  it("plural sessions, and no streak line for one day", () => {
    const lines = insightLines({ ...base, deepCount: 3, focusShare: 0.5 }, 1, "$");
    expect(lines.map((l) => text(l.pieces))).toEqual(["**50%** of your time came from 3 deep-work sessions of 50 minutes or more."]);
  });

  it("keeps a currency sign that looks like markup as plain text", () => {
    const [line] = insightLines({ ...base, totalAmount: 1 }, 0, "<b>");
    expect(line.pieces[0]).toEqual({ bold: "<b>1.00" });
  });
});
