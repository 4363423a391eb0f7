import { describe, expect, it } from "vitest";
import { hudRecents, type HudEntry } from "./hudRecents";

const done = (project_id: string | null, description: string): HudEntry => ({
  project_id,
  description,
  end: "2024-05-15T10:00:00.000Z",
});
const projects = [{ id: "a", name: "A" }, { id: "b", name: "B" }];

describe("hudRecents", () => {
  it("keeps the four newest distinct pairs", () => {
    const entries = ["A", "A", "B", "C", "D", "E"].map((d) => done(null, d));
    expect(hudRecents(entries, null, projects).map((r) => r.description)).toEqual(["A", "B", "C", "D"]);
  });

  it("never offers the running pair, even when it is the newest finished one", () => {
    const running = { project_id: "a", description: "x", end: null };
    const entries = [running, done("a", "x"), done(null, "x"), done("a", "y")];
    expect(hudRecents(entries, running, projects).map((r) => r.key)).toEqual(["|x", "a|y"]);
  });

  it("tells pairs apart by project as well as by description", () => {
    const entries = [done("a", "x"), done("b", "x"), done(null, "x"), done("a", "x")];
    expect(hudRecents(entries, null, projects).map((r) => r.key)).toEqual(["a|x", "b|x", "|x"]);
  });

  it("gives no project for one that is not loaded (archived or gone)", () => {
    const [item] = hudRecents([done("archived", "old work")], null, projects);
    expect(item).toEqual({ key: "archived|old work", project: null, description: "old work" });
  });

  it("is empty without finished entries", () => {
    expect(hudRecents([{ project_id: null, description: "", end: null }], null, projects)).toEqual([]);
  });
});
