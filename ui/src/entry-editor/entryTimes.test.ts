(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/New_York";

import { describe, expect, it } from "vitest";
import { fieldFrom, localForm, resolveTimes, storedForm } from "./entryTimes";

describe("local and stored forms in New York", () => {
  it.each([
    ["2024-01-15T14:14:37.512Z", "2024-01-15T09:14"],
    ["2024-07-04T03:05:00.000Z", "2024-07-03T23:05"],
    // fall-back night: 01:14 occurs twice, first EDT (05:14Z) then EST (06:14Z)
    ["2024-11-03T05:14:00.000Z", "2024-11-03T01:14"],
    ["2024-11-03T06:14:00.000Z", "2024-11-03T01:14"],
  ])("%s shows as %s", (instant, shown) => {
    expect(localForm(instant)).toBe(shown);
  });

  it.each([
    ["2024-01-15T09:14", "2024-01-15T14:14:00.000Z"],
    ["2024-12-31T23:59", "2025-01-01T04:59:00.000Z"],
    // a repeated wall-clock time reads as its first occurrence
    ["2024-11-03T01:30", "2024-11-03T05:30:00.000Z"],
    // a skipped one reads as the moment after the gap
    ["2024-03-10T02:30", "2024-03-10T07:30:00.000Z"],
    ["2024-02-29T10:00", "2024-02-29T15:00:00.000Z"],
    ["2023-02-29T10:00", null],
    ["2024-13-01T10:00", null],
    ["2024-01-15T24:00", null],
    ["2024-01-15", null],
    ["not a date", null],
  ])("%s is stored as %s", (shown, stored) => {
    expect(storedForm(shown)).toBe(stored);
  });
});

describe("resolveTimes", () => {
  it("sends an untouched time as the instant stored, seconds and all", () => {
    const r = resolveTimes(fieldFrom("2024-01-15T14:14:37.512Z"), fieldFrom("2024-01-15T10:00:59.999-05:00"));
    expect(r).toEqual({ ok: true, start: "2024-01-15T14:14:37.512Z", end: "2024-01-15T15:00:59.999Z" });
  });

  it.each(["garbage", "", "2024-13-45T99:99:99.000Z"])("an unreadable stored %j is never sent as running", (bad) => {
    const end = fieldFrom(bad);
    expect(end).toMatchObject({ value: "", unreadable: true });
    expect(resolveTimes(fieldFrom("2024-01-15T14:00:00.000Z"), end)).toEqual({
      ok: false,
      error: "The stored end time cannot be read. Enter an end time.",
    });
    expect(resolveTimes(end, fieldFrom(null))).toEqual({
      ok: false,
      error: "The stored start time cannot be read. Enter a start time.",
    });
    // a time typed in its place is read as any other
    expect(resolveTimes(fieldFrom("2024-01-15T14:00:00.000Z"), { ...end, value: "2024-01-15T10:30" })).toEqual({
      ok: true,
      start: "2024-01-15T14:00:00.000Z",
      end: "2024-01-15T15:30:00.000Z",
    });
  });

  it("keeps an untouched entry of the repeated hour where it was", () => {
    // 01:40 EDT to 01:10 EST: read back from its wall-clock text the end
    // would land before the start and no edit could be saved.
    const start = fieldFrom("2024-11-03T05:40:00.000Z");
    const end = fieldFrom("2024-11-03T06:10:00.000Z");
    expect(start.value).toBe("2024-11-03T01:40");
    expect(end.value).toBe("2024-11-03T01:10");
    expect(resolveTimes(start, end)).toEqual({
      ok: true,
      start: "2024-11-03T05:40:00.000Z",
      end: "2024-11-03T06:10:00.000Z",
    });
    // a start in the second pass stays in the second pass
    expect(resolveTimes(fieldFrom("2024-11-03T06:14:37.512Z"), fieldFrom(null))).toEqual({
      ok: true,
      start: "2024-11-03T06:14:37.512Z",
      end: null,
    });
  });

  it("reads a changed time from its text", () => {
    const start = { ...fieldFrom("2024-11-03T06:14:00.000Z"), value: "2024-11-03T00:50" };
    expect(resolveTimes(start, fieldFrom(null))).toEqual({ ok: true, start: "2024-11-03T04:50:00.000Z", end: null });
  });

  it.each([
    [{ value: "" }, { value: "" }, "Start time is required."],
    [{ value: "" }, { value: "2024-01-15T10:00" }, "Start time is required."],
    [{ value: "2024-01-15T10:00" }, { value: "2024-01-15T09:59" }, "End time must be after the start time."],
    [{ value: "2024-02-30T10:00" }, { value: "" }, "Start time is not a valid date."],
    [{ value: "2024-01-15T10:00" }, { value: "garbage" }, "End time is not a valid date."],
  ])("refuses %o to %o", (start, end, error) => {
    expect(resolveTimes(start, end)).toEqual({ ok: false, error });
  });

  it("accepts a zero-length entry and an empty end", () => {
    expect(resolveTimes({ value: "2024-01-15T10:00" }, { value: "2024-01-15T10:00" })).toEqual({
      ok: true,
      start: "2024-01-15T15:00:00.000Z",
      end: "2024-01-15T15:00:00.000Z",
    });
    expect(resolveTimes({ value: "2024-01-15T10:00" }, { value: "" })).toEqual({
      ok: true,
      start: "2024-01-15T15:00:00.000Z",
      end: null,
    });
  });
});
