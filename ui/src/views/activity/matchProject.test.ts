import { describe, expect, it } from "vitest";
import { matchProject, segmentDetail } from "./matchProject";
import { project, rule } from "./testFixtures";

const A = project("A");
const B = project("B");
const projects = [A, B];

describe("matchProject", () => {
  it.each([
    ["site rule beats app rule", "Firefox", "github.com", [rule("app", "Firefox", "A"), rule("domain", "github.com", "B")], "B"],
    ["app rule catches the browser's other sites", "Firefox", "news.example", [rule("app", "Firefox", "A"), rule("domain", "github.com", "B")], "A"],
    ["no rule at all", "Firefox", "github.com", [], null],
    ["app rule for a plain app", "Code", null, [rule("app", "Code", "A")], "A"],
    ["letter case differs", "code", null, [rule("app", "Code", "A")], null],
    ["no subdomain matching", "Firefox", "www.github.com", [rule("domain", "github.com", "B")], null],
    ["no trimming", "Firefox", "github.com ", [rule("domain", "github.com", "B")], null],
    ["site rule of a missing project falls back to the app rule", "Firefox", "github.com", [rule("domain", "github.com", "gone"), rule("app", "Firefox", "A")], "A"],
    ["app rule of a missing project gives none", "Code", null, [rule("app", "Code", "gone")], null],
    ["empty detail counts as no detail", "Firefox", "", [rule("domain", "", "B"), rule("app", "Firefox", "A")], "A"],
    ["a domain rule never matches an app name", "github.com", null, [rule("domain", "github.com", "B")], null],
    ["patterns are plain text, not expressions", "Code", null, [rule("app", "C.de", "A"), rule("app", ".*", "B")], null],
  ] as const)("%s", (_name, app, detail, rules, want) => {
    const got = matchProject({ app, detail }, rules, projects);
    expect(got?.id ?? null).toBe(want);
  });

  it("takes the first matching rule in store order", () => {
    const got = matchProject({ app: "Code", detail: null }, [rule("app", "Code", "B"), rule("app", "Code", "A")], projects);
    expect(got?.id).toBe("B");
  });
});

describe("segmentDetail", () => {
  it.each([
    [null, null],
    ["", null],
    ["github.com", "github.com"],
  ])("%j gives %j", (detail, want) => {
    expect(segmentDetail({ detail })).toBe(want);
  });
});
