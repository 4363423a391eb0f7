import { describe, expect, it } from "vitest";
import { buildDrafts, dropCoveredDrafts, unassignedGroups, type Draft } from "./buildDrafts";
import { at, project, rule, seg, timeEntry } from "../views/activity/testFixtures";

const P = project("P");
const Q = project("Q");
const projects = [P, Q];
const rules = [
  rule("app", "Code", "P"),
  rule("app", "Figma", "Q"),
  rule("domain", "docs.p", "P"),
  rule("domain", "a", "P"),
  rule("domain", "b", "P"),
  rule("domain", "c", "P"),
  rule("domain", "d", "P"),
];
const dayFrom = at(0).getTime();
const dayTo = at(23, 59, 59, 999).getTime();

type Span = [string, number, number]; // project id, start, end (ms)
const spans = (drafts: Draft[]): Span[] => drafts.map((d) => [d.project.id, d.startMs, d.endMs]);
const t = (h: number, m = 0, s = 0, ms = 0) => at(h, m, s, ms).getTime();

describe("buildDrafts", () => {
  it.each([
    [
      "a 4-minute gap is bridged",
      [seg("Code", at(10), at(10, 20)), seg("Code", at(10, 24), at(10, 40))],
      0,
      [["P", t(10), t(10, 40)]],
      0,
    ],
    [
      "a gap of exactly 300 s is bridged",
      [seg("Code", at(10), at(10, 20)), seg("Code", at(10, 25), at(10, 40))],
      0,
      [["P", t(10), t(10, 40)]],
      0,
    ],
    [
      "a gap of 301 s is not",
      [seg("Code", at(10), at(10, 20)), seg("Code", at(10, 25, 1), at(10, 40))],
      0,
      [
        ["P", t(10), t(10, 20)],
        ["P", t(10, 25, 1), t(10, 40)],
      ],
      0,
    ],
    [
      "an unassigned minute splits the run and counts as unassigned",
      [seg("Code", at(10), at(10, 20)), seg("Slack", at(10, 20), at(10, 21)), seg("Code", at(10, 21), at(10, 40))],
      0,
      [
        ["P", t(10), t(10, 20)],
        ["P", t(10, 21), t(10, 40)],
      ],
      60,
    ],
    [
      "P, Q, P gives three drafts",
      [seg("Code", at(10), at(10, 20)), seg("Figma", at(10, 20), at(10, 25)), seg("Code", at(10, 25), at(10, 40))],
      0,
      [
        ["P", t(10), t(10, 20)],
        ["Q", t(10, 20), t(10, 25)],
        ["P", t(10, 25), t(10, 40)],
      ],
      0,
    ],
    [
      "overlapping segments of one project merge",
      [seg("Code", at(10), at(10, 30)), seg("Code", at(10, 5), at(10, 10))],
      0,
      [["P", t(10), t(10, 30)]],
      0,
    ],
    [
      "input order does not matter, the walk is by start",
      [seg("Code", at(11), at(11, 10)), seg("Code", at(10), at(10, 10))],
      0,
      [
        ["P", t(10), t(10, 10)],
        ["P", t(11), t(11, 10)],
      ],
      0,
    ],
    ["5-minute rounding of 7m30s gives 10m", [seg("Code", at(10), at(10, 7, 30))], 5, [["P", t(10), t(10, 10)]], 0],
    ["15-minute rounding of 7m30s gives 15m", [seg("Code", at(10), at(10, 7, 30))], 15, [["P", t(10), t(10, 15)]], 0],
    ["30-minute rounding of 7m30s keeps the raw length", [seg("Code", at(10), at(10, 7, 30))], 30, [["P", t(10), t(10, 7, 30)]], 0],
    ["a 2-minute draft with 5-minute rounding stays 2 minutes", [seg("Code", at(10), at(10, 2))], 5, [["P", t(10), t(10, 2)]], 0],
    ["a 50-second draft is dropped", [seg("Code", at(10), at(10, 0, 50))], 0, [], 0],
    ["a 50-second draft is dropped with rounding too", [seg("Code", at(10), at(10, 0, 50))], 30, [], 0],
    [
      "rounding stops at the end of the range",
      [seg("Code", at(23, 50), at(23, 58))],
      15,
      [["P", t(23, 50), dayTo]],
      0,
    ],
    [
      "a segment from the day before starts its draft at the range start",
      [seg("Code", at(23, 0, 0, 0, 14), at(0, 30))],
      0,
      [["P", dayFrom, t(0, 30)]],
      0,
    ],
    [
      "rounding may reach into the next draft and nothing shortens it",
      [seg("Code", at(10), at(10, 8)), seg("Figma", at(10, 8), at(10, 20))],
      15,
      [
        ["P", t(10), t(10, 15)],
        ["Q", t(10, 8), t(10, 23)],
      ],
      0,
    ],
    [
      "segments outside the range and empty segments are ignored",
      [seg("Slack", at(9, 0, 0, 0, 14), at(9, 30, 0, 0, 14)), seg("Slack", at(10), at(10)), seg("Code", at(10), at(10, 5))],
      0,
      [["P", t(10), t(10, 5)]],
      0,
    ],
  ] as const)("%s", (_name, segments, rounding, want, unassigned) => {
    const got = buildDrafts(segments, dayFrom, dayTo, rules, projects, rounding);
    expect(spans(got.drafts)).toEqual(want);
    expect(got.unassignedSec).toBe(unassigned);
  });

  it("fills in id, seconds and a description of the first three labels in order met", () => {
    const segments = ["a", "b", "a", "c", "d"].map((d, i) => seg("Firefox", at(10, i * 2), at(10, i * 2 + 2), d));
    const { drafts } = buildDrafts(segments, dayFrom, dayTo, rules, projects);
    expect(drafts).toEqual([
      { id: `P:${t(10)}`, project: P, startMs: t(10), endMs: t(10, 10), seconds: 600, description: "a, b, c" },
    ]);
  });

  it("labels a segment with an empty detail by its app", () => {
    const { drafts } = buildDrafts([seg("Code", at(10), at(10, 5), "")], dayFrom, dayTo, rules, projects);
    expect(drafts[0].description).toBe("Code");
  });

  it("floors seconds and unassigned time", () => {
    const got = buildDrafts(
      [seg("Code", at(10), at(10, 1, 30, 999)), seg("Slack", at(11), at(11, 0, 0, 999))],
      dayFrom,
      dayTo,
      rules,
      projects,
    );
    expect(got.drafts[0].seconds).toBe(90);
    expect(got.unassignedSec).toBe(0);
  });

  // Two runs of one project can start at the same clipped start: everything
  // that began before the range starts at its start. Their ids are equal, so
  // the dialog keys its rows by position.
  it("two runs with the same project and clipped start share an id", () => {
    const segments = [
      seg("Code", at(22, 0, 0, 0, 14), at(0, 10)),
      seg("Figma", at(23, 0, 0, 0, 14), at(0, 20)),
      seg("Code", at(23, 30, 0, 0, 14), at(0, 5)),
    ];
    const { drafts } = buildDrafts(segments, dayFrom, dayTo, rules, projects);
    expect(spans(drafts)).toEqual([
      ["P", dayFrom, t(0, 10)],
      ["Q", dayFrom, t(0, 20)],
      ["P", dayFrom, t(0, 5)],
    ]);
    expect(drafts[0].id).toBe(drafts[2].id);
  });
});

describe("dropCoveredDrafts", () => {
  const drafts = buildDrafts(
    [seg("Code", at(8), at(8, 30)), seg("Code", at(10), at(10, 40)), seg("Figma", at(11), at(11, 30))],
    dayFrom,
    dayTo,
    rules,
    projects,
  ).drafts;
  const now = t(12);

  it.each([
    ["no entries", [], ["P", "P", "Q"]],
    ["an entry overlapping by half a second", [timeEntry(at(10, 39, 59, 500), at(10, 50))], ["P", "P", "Q"]],
    ["an entry that only touches", [timeEntry(at(10, 40), at(10, 50))], ["P", "P", "Q"]],
    ["an entry overlapping by a minute", [timeEntry(at(10, 39), at(10, 50))], ["P", "Q"]],
    ["a running entry from 09:00", [timeEntry(at(9), null)], ["P"]],
    ["an entry of another project still covers", [timeEntry(at(11, 10), at(11, 11), "P")], ["P", "P"]],
  ] as const)("%s", (_name, entries, want) => {
    expect(dropCoveredDrafts(drafts, entries, now).map((d) => d.project.id)).toEqual(want);
  });

  it("keeps the order and the draft records", () => {
    const got = dropCoveredDrafts(drafts, [timeEntry(at(8), at(8, 1))], now);
    expect(got).toEqual([drafts[1], drafts[2]]);
  });
});

describe("unassignedGroups", () => {
  it("groups by kind and pattern, keeps 30 s or more, largest first, at most six", () => {
    const segments = [
      seg("Firefox", at(9), at(9, 10), "news.example"),
      seg("Firefox", at(9, 20), at(9, 25), "news.example"),
      seg("Firefox", at(9, 30), at(9, 31)),
      seg("news.example", at(9, 40), at(9, 41)),
      seg("Slack", at(10), at(10, 0, 29, 999)),
      seg("Code", at(11), at(11, 30)),
      ...["m1", "m2", "m3", "m4", "m5"].map((m, i) => seg(m, at(12, i), at(12, i, 45 + i))),
    ];
    expect(unassignedGroups(segments, dayFrom, dayTo, rules, projects)).toEqual([
      { kind: "domain", pattern: "news.example", seconds: 900 },
      { kind: "app", pattern: "Firefox", seconds: 60 },
      { kind: "app", pattern: "news.example", seconds: 60 },
      { kind: "app", pattern: "m5", seconds: 49 },
      { kind: "app", pattern: "m4", seconds: 48 },
      { kind: "app", pattern: "m3", seconds: 47 },
    ]);
  });

  it("keeps fractions of a second and clips to the range", () => {
    const segments = [seg("Slack", at(23, 59, 30, 0, 14), at(0, 0, 30, 500))];
    expect(unassignedGroups(segments, dayFrom, dayTo, rules, projects)).toEqual([
      { kind: "app", pattern: "Slack", seconds: 30.5 },
    ]);
  });

  it("an empty detail groups under the app", () => {
    expect(unassignedGroups([seg("Slack", at(9), at(9, 5), "")], dayFrom, dayTo, rules, projects)).toEqual([
      { kind: "app", pattern: "Slack", seconds: 300 },
    ]);
  });
});
