(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/New_York";

import { describe, expect, it } from "vitest";
import { parseQuickAdd, type QuickAddProject } from "./parseQuickAdd";

const project = (id: string, name: string, client: string | null = null, archived = false): QuickAddProject => ({
  id,
  name,
  client,
  archived,
});

// The store's order: active projects by name, archived last.
const PROJECTS = [
  project("ads", "Ads"),
  project("support", "Support", "Kestrel"),
  project("website", "Website", "Kestrel"),
  project("old", "Old", null, true),
];

// Wednesday 15 May 2024, 10:30 local.
const REF = new Date(2024, 4, 15, 10, 30);

// "Tue 14 14:00" form: weekday, day of May, local hour and minute.
function local(d: Date): string {
  const wd = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"][d.getDay()];
  const p = (n: number) => String(n).padStart(2, "0");
  return `${wd} ${d.getMonth() + 1}/${d.getDate()} ${p(d.getHours())}:${p(d.getMinutes())}`;
}

function parse(text: string, projects = PROJECTS, ref = REF) {
  const r = parseQuickAdd(text, projects, ref);
  if (!r) throw new Error(`no result for ${text}`);
  return {
    tags: r.tags,
    minutes: (r.end.getTime() - r.start.getTime()) / 60000,
    project: r.project?.id ?? null,
    description: r.description,
    range: `${local(r.start)} - ${local(r.end)}`,
  };
}

describe("parseQuickAdd, worked examples", () => {
  it.each([
    ["2h Kestrel redesign yesterday 2pm #design", "design", 120, "support", "redesign", "Tue 5/14 14:00 - Tue 5/14 16:00"],
    ["45m standup", "", 45, null, "standup", "Wed 5/15 09:45 - Wed 5/15 10:30"],
    ["1.5h for Website copy friday", "", 90, "website", "copy", "Fri 5/10 15:30 - Fri 5/10 17:00"],
    ["call with bank at 9:30 #admin #Admin", "admin", 60, null, "call with bank", "Wed 5/15 09:30 - Wed 5/15 10:30"],
    ["2 hours 15 minutes docs today", "", 135, null, "docs", "Wed 5/15 08:15 - Wed 5/15 10:30"],
    ["yest 20m email", "", 20, null, "email", "Tue 5/14 16:40 - Tue 5/14 17:00"],
    ["at 3 backup check", "", 60, null, "backup check", "Wed 5/15 03:00 - Wed 5/15 04:00"],
    ["Kestrel support ticket 90 min", "", 90, "support", "Kestrel ticket", "Wed 5/15 09:00 - Wed 5/15 10:30"],
    ["write docs for Website support", "", 60, "support", "write docs for Website", "Wed 5/15 09:30 - Wed 5/15 10:30"],
    ["uploads", "", 60, "ads", "uplo", "Wed 5/15 09:30 - Wed 5/15 10:30"],
    ["Old project cleanup monday evening", "", 60, null, "Old project cleanup", "Mon 5/13 18:00 - Mon 5/13 19:00"],
    ["standup monday sunday", "", 60, null, "standup monday", "Sun 5/12 16:00 - Sun 5/12 17:00"],
    ["wednesday planning", "", 60, null, "planning", "Wed 5/15 09:30 - Wed 5/15 10:30"],
    ["2h on Website", "", 120, "website", "on", "Wed 5/15 08:30 - Wed 5/15 10:30"],
    ["2h 30m Website", "", 150, "website", "", "Wed 5/15 08:00 - Wed 5/15 10:30"],
  ])("%s", (text, tags, minutes, projectId, description, range) => {
    expect(parse(text)).toEqual({ tags, minutes, project: projectId, description, range });
  });

  it("reports the written duration, or null when none was written", () => {
    expect(parseQuickAdd("2hrs30min x", PROJECTS, REF)?.durationMin).toBe(150);
    expect(parseQuickAdd("1 hour 15 minutes x", PROJECTS, REF)?.durationMin).toBe(75);
    expect(parseQuickAdd("call with bank", PROJECTS, REF)?.durationMin).toBeNull();
    expect(parseQuickAdd("0h", PROJECTS, REF)?.durationMin).toBe(0);
  });

  it("gives nothing for blank text", () => {
    expect(parseQuickAdd("", PROJECTS, REF)).toBeNull();
    expect(parseQuickAdd(" \t\n", PROJECTS, REF)).toBeNull();
  });
});

describe("parseQuickAdd, edge cases", () => {
  it.each([
    // zero durations end now instead of taking the one-hour default
    ["0h", { minutes: 0, description: "", range: "Wed 5/15 10:30 - Wed 5/15 10:30" }],
    ["0m", { minutes: 0, description: "" }],
    // three digits after "at" are no time
    ["at 930", { description: "at 930", range: "Wed 5/15 09:30 - Wed 5/15 10:30" }],
    ["13pm x", { range: "Wed 5/15 13:00 - Wed 5/15 14:00" }],
    ["12:30am x", { range: "Wed 5/15 00:30 - Wed 5/15 01:30" }],
    ["12am x", { range: "Wed 5/15 00:00 - Wed 5/15 01:00" }],
    ["12pm x", { range: "Wed 5/15 12:00 - Wed 5/15 13:00" }],
    ["9:30 am x", { range: "Wed 5/15 09:30 - Wed 5/15 10:30" }],
    ["at 15:45 x", { range: "Wed 5/15 15:45 - Wed 5/15 16:45" }],
    // values beyond the day carry over
    ["at 25 x", { range: "Thu 5/16 01:00 - Thu 5/16 02:00" }],
    ["2:75pm x", { range: "Wed 5/15 15:15 - Wed 5/15 16:15" }],
    ["afternoon x", { range: "Wed 5/15 14:00 - Wed 5/15 15:00" }],
    // durations need a word boundary at both ends
    ["abc2h", { minutes: 60, description: "abc2h" }],
    ["45 meeting", { minutes: 60, description: "45 meeting" }],
    // the digit after "." starts a word, so this reads as 5 h
    [".5h x", { minutes: 300, description: ". x" }],
    // "at" inside a word is no time
    ["format 2 docs", { description: "format 2 docs", range: "Wed 5/15 09:30 - Wed 5/15 10:30" }],
    ["chat 3 people", { description: "chat 3 people", range: "Wed 5/15 09:30 - Wed 5/15 10:30" }],
    // a connective alone stays; "working on" is taken whole
    ["working on Website", { project: "website", description: "working on" }],
    ["working on the thing", { description: "the thing" }],
    ["For Website copy", { description: "copy" }],
  ])("%s", (text, expected) => {
    expect(parse(text)).toMatchObject(expected);
  });

  it.each([
    ["#日本語 notes", "日本語", "notes"],
    ["#café notes", "café", "notes"],
    // decomposed: e followed by a combining acute accent
    ["#cafe\u0301 notes", "cafe\u0301", "notes"],
    ["#हिन्दी notes", "हिन्दी", "notes"],
    // the tag goes together with the space before it
    ["x #a-b-", "a-b", "x-"],
    [`x #${"a".repeat(40)}`, "a".repeat(40), "x"],
    [`x #${"a".repeat(41)}`, "", `x #${"a".repeat(41)}`],
    ["a#b c", "", "a#b c"],
    ["x #one #two #One", "one,two", "x"],
  ])("tags of %s", (text, tags, description) => {
    expect(parse(text)).toMatchObject({ tags, description });
  });

  it("matches names as plain text, never as patterns", () => {
    const projects = [project("cpp", "C++"), project("beta", "(beta)"), project("dot", "a.b")];
    expect(parse("fix C++ build", projects)).toMatchObject({ project: "cpp", description: "fix build" });
    expect(parse("try (BETA) now", projects)).toMatchObject({ project: "beta", description: "try now" });
    expect(parse("axb", projects)).toMatchObject({ project: null, description: "axb" });
  });

  it("never matches a project whose name trims to nothing", () => {
    const projects = [project("blank", "   "), project("empty", ""), ...PROJECTS];
    expect(parse("some work", projects).project).toBeNull();
    expect(parse("Website copy", projects).project).toBe("website");
  });

  it("cuts the match at its own place when lower case changes length", () => {
    const projects = [project("ist", "Istanbul")];
    expect(parse("İ istanbul trip", projects)).toMatchObject({ project: "ist", description: "İ trip" });
  });

  it("takes the latest matching weekday on or before the reference day", () => {
    expect(parse("tuesday x").range).toBe("Tue 5/14 16:00 - Tue 5/14 17:00");
    expect(parse("thursday x").range).toBe("Thu 5/9 16:00 - Thu 5/9 17:00");
  });
});

describe("parseQuickAdd across a daylight-saving change", () => {
  it("keeps the duration in real time on the spring-forward day", () => {
    // 10 March 2024: New York skips 02:00-03:00.
    const r = parseQuickAdd("2h at 1", [], new Date(2024, 2, 10, 12, 0))!;
    expect(r.start.getHours()).toBe(1);
    expect(r.end.getTime() - r.start.getTime()).toBe(2 * 3600_000);
    expect(r.end.getHours()).toBe(4);
  });
});

describe("parseQuickAdd with figures beyond any date", () => {
  it.each(["2500000000h", "150000000000m", "9999999999h 99m", "2500000000h Ads"])(
    "%s gives the worst case: one hour ending at the reference time",
    (text) => {
      const r = parseQuickAdd(text, PROJECTS, REF)!;
      expect(r.end.getTime()).toBe(REF.getTime());
      expect(r.end.getTime() - r.start.getTime()).toBe(3600_000);
      expect(r.description).toBe(text);
      expect(r.durationMin).toBeNull();
      expect(() => r.start.toISOString()).not.toThrow();
    },
  );

  it("keeps a long duration that still lands on a storable day", () => {
    expect(parse("1000h x").minutes).toBe(60_000);
  });
});
