import { describe, expect, it } from "vitest";
import { FALLBACK_PROJECT_COLOR, projectColor } from "./projectColor";

describe("projectColor", () => {
  it.each(["#abc", "#ABC", "#6366f1", "#A1b2C3"])("draws the hex colour %s as it is", (c) => {
    expect(projectColor(c)).toBe(c);
  });

  it.each([
    "url(http://example.com/x.png)",
    "#abc) url(http://example.com/x",
    "red",
    "",
    "#ab",
    "#abcd",
    "#abcdefa",
    "#ggg",
    " #abc",
    "#abc\n",
    "var(--accent)",
    "rgb(1,2,3)",
    null,
    undefined,
    42,
  ])("draws %j as the fallback", (c) => {
    expect(projectColor(c)).toBe(FALLBACK_PROJECT_COLOR);
  });

  it("falls back to the grey of unassigned time", () => {
    expect(FALLBACK_PROJECT_COLOR).toBe("#c3c8d8");
  });
});
