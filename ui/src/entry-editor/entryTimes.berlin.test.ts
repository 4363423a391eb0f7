(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "Europe/Berlin";

import { describe, expect, it } from "vitest";
import { fieldFrom, localForm, resolveTimes, storedForm } from "./entryTimes";

// 31 March 2024: Berlin moves from 02:00 CET straight to 03:00 CEST.
describe("round trips in Berlin on the spring-forward day", () => {
  it.each([
    ["2024-03-31T00:30:00.000Z", "2024-03-31T01:30"],
    ["2024-03-31T01:15:00.000Z", "2024-03-31T03:15"],
    ["2024-03-30T23:00:00.000Z", "2024-03-31T00:00"],
  ])("%s shows as %s and goes back unchanged", (instant, shown) => {
    expect(localForm(instant)).toBe(shown);
    expect(storedForm(shown)).toBe(instant);
    expect(resolveTimes(fieldFrom(instant), fieldFrom(null))).toEqual({ ok: true, start: instant, end: null });
  });

  it("reads a wall-clock time inside the gap as the moment after it", () => {
    expect(storedForm("2024-03-31T02:30")).toBe("2024-03-31T01:30:00.000Z");
  });

  it("keeps an entry across the gap one real hour long", () => {
    const r = resolveTimes({ value: "2024-03-31T01:30" }, { value: "2024-03-31T03:30" });
    expect(r).toEqual({ ok: true, start: "2024-03-31T00:30:00.000Z", end: "2024-03-31T01:30:00.000Z" });
  });
});
