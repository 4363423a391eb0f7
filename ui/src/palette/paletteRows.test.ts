(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/New_York";

import { describe, expect, it } from "vitest";
import { clampSelection, paletteRows, resumeRows, type PaletteEntry, type PaletteProject } from "./paletteRows";

const projects: PaletteProject[] = [
  { id: "ads", name: "Ads", client: null, archived: false, color: "#111111" },
  { id: "sup", name: "Support", client: "Kestrel", archived: false, color: "#222222" },
  { id: "old", name: "Old", client: null, archived: true, color: "#333333" },
];

let n = 0;
const entry = (project_id: string | null, description: string, end: string | null = "2024-05-15T10:00:00.000Z"): PaletteEntry => ({
  id: `e${++n}`,
  project_id,
  description,
  end,
});

const REF = new Date(2024, 4, 15, 10, 30);
const keys = (rows: { key: string }[]) => rows.map((r) => r.key);
const VIEW_KEYS = ["timer", "timeline", "projects", "reports", "activity", "invoices", "team", "settings"].map((v) => `view:${v}`);

describe("paletteRows", () => {
  it("lists the action, the eight views and the resume rows for an empty query", () => {
    const rows = paletteRows("", { projects, entries: [entry("ads", "ads work")], running: null }, REF);
    expect(keys(rows)).toEqual(["start", ...VIEW_KEYS, "resume:ads|ads work"]);
    expect(rows[0]).toMatchObject({ label: "Start timer", sub: "blank — describe it later", icon: "play", hint: "S" });
    expect(rows[2]).toMatchObject({ label: "Go to Timeline", icon: "timeline", hint: "Ctrl+2" });
    expect(rows[6]).toMatchObject({ label: "Go to Invoices", icon: "invoice", hint: "Ctrl+6" });
  });

  it("offers Stop with the running description, or running now", () => {
    const running = entry("ads", "deep work", null);
    const withText = paletteRows("", { projects, entries: [running], running }, REF)[0];
    expect(withText).toMatchObject({ key: "stop", label: "Stop timer", sub: "deep work", icon: "stop" });
    const blank = entry(null, "", null);
    expect(paletteRows("", { projects, entries: [], running: blank }, REF)[0].sub).toBe("running now");
  });

  it("puts the add row first for any non-blank query, matching or not", () => {
    const rows = paletteRows("timeline", { projects, entries: [], running: null }, REF);
    expect(keys(rows)).toEqual(["add", "view:timeline"]);
    expect(rows[0].kind === "add" && rows[0].parsed.description).toBe("timeline");
    expect(keys(paletteRows("zzz", { projects, entries: [], running: null }, REF))).toEqual(["add"]);
  });

  it("treats a whitespace query as empty", () => {
    expect(keys(paletteRows("   ", { projects, entries: [], running: null }, REF))).toEqual(["start", ...VIEW_KEYS]);
  });

  it.each([
    ["GO TO", VIEW_KEYS],
    ["  stop  ", []],
    ["start", ["start"]],
    ["describe", ["start"]],
    ["support", ["resume:sup|"]],
    ["resume", ["resume:sup|", "resume:ads|ads work"]],
    ["tt", ["view:settings"]],
  ])("filters %j by label or second line, without regard to case", (query, expected) => {
    const entries = [entry("sup", ""), entry("ads", "ads work")];
    const rows = paletteRows(query, { projects, entries, running: null }, REF);
    expect(keys(rows.filter((r) => r.kind !== "add"))).toEqual(expected);
  });
});

describe("resumeRows", () => {
  it("keeps the five newest distinct pairs, skipping the running entry and unlabelled work", () => {
    const entries = [
      entry("ads", "live", null),
      entry("ads", "a"),
      entry("ads", "a"),
      entry(null, ""),
      entry(null, "b"),
      entry("sup", "b"),
      entry("gone", ""),
      entry("gone", "c"),
      entry("old", ""),
      entry(null, "d"),
      entry(null, "e"),
    ];
    const rows = resumeRows({ projects, entries, running: entries[0] });
    expect(rows.map((r) => [r.label, r.sub])).toEqual([
      ["a", "resume · Ads"],
      ["b", "resume"],
      ["b", "resume · Support"],
      ["c", "resume"],
      // an archived project still names the work
      ["Old", "resume · Old"],
    ]);
    expect(rows[0]).toMatchObject({ projectId: "ads", description: "a", color: "#111111", icon: "resume" });
    expect(rows[3]).toMatchObject({ projectId: "gone", color: undefined });
  });

  it("chooses the five before the filter, so a query cannot reach older work", () => {
    const entries = ["a", "b", "c", "d", "e", "older"].map((d) => entry(null, d));
    expect(keys(paletteRows("older", { projects, entries, running: null }, REF))).toEqual(["add"]);
  });
});

describe("clampSelection", () => {
  it.each([
    [0, 0, 0],
    [3, 10, 3],
    [9, 4, 3],
    [-1, 4, 0],
  ])("%i in a list of %i is %i", (selected, length, expected) => {
    expect(clampSelection(selected, length)).toBe(expected);
  });
});
