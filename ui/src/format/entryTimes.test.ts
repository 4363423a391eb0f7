import { afterEach, describe, expect, it } from "vitest";
import { setZone } from "../test/setZone";
import { entryTimes, parseTime } from "./entryTimes";

const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env;
const zone = env.TZ;
afterEach(() => setZone(zone ?? "UTC"));

describe("entryTimes", () => {
  it.each([
    ["a finished entry", { start: "2026-03-29T00:30:00.000Z", end: "2026-03-29T01:30:00.000Z" }, [Date.UTC(2026, 2, 29, 0, 30), Date.UTC(2026, 2, 29, 1, 30)]],
    ["a running entry", { start: "2026-03-29T00:30:00.000Z", end: null }, [Date.UTC(2026, 2, 29, 0, 30), Number.NaN]],
    ["an unreadable start", { start: "not a time", end: "2026-03-29T01:30:00.000Z" }, [Number.NaN, Date.UTC(2026, 2, 29, 1, 30)]],
  ])("reads %s", (_name, e, [start, end]) => {
    expect(entryTimes(e)).toMatchObject({ start, end });
  });

  it("reads a changed text again, on the same entry", () => {
    const e: { start: string; end: string | null } = { start: "2026-05-01T09:00:00.000Z", end: null };
    expect(entryTimes(e).end).toBeNaN();
    e.end = "2026-05-01T10:00:00.000Z";
    expect(entryTimes(e).end).toBe(Date.UTC(2026, 4, 1, 10));
    e.start = "2026-05-01T08:00:00.000Z";
    expect(entryTimes(e).start).toBe(Date.UTC(2026, 4, 1, 8));
  });

  it("keeps no local-time reading across a change of zone", () => {
    const e = { start: "2026-05-01T09:00:00", end: "2026-05-01T10:00:00.000Z" };
    setZone("Europe/Berlin");
    expect(entryTimes(e).start).toBe(Date.UTC(2026, 4, 1, 7));
    setZone("Asia/Tokyo");
    expect(entryTimes(e).start).toBe(Date.UTC(2026, 4, 1, 0));
  });
});

describe("parseTime", () => {
  it.each([
    "2026-03-29T00:30:00.000Z",
    "2024-02-28T23:59:59.999Z",
    "2024-02-29T12:00:00.000Z",
    "2023-02-29T12:00:00.000Z",
    "2026-04-31T12:00:00.000Z",
    "2026-12-31T23:59:59.999Z",
    "1999-01-01T00:00:00.000Z",
    "0050-06-15T10:00:00.000Z",
    "2026-13-01T00:00:00.000Z",
    "2026-00-10T00:00:00.000Z",
    "2026-06-00T00:00:00.000Z",
    "2026-06-10T24:00:00.000Z",
    "2026-06-10T23:60:00.000Z",
    "2026-06-10T23:00:60.000Z",
    "2026-06-1xT10:00:00.000Z",
    "2026-06-10T10:00:00.000+",
    "2026-06-10 10:00:00.000Z",
    "2026-06-10T10:00:00Z",
    "2026-06-10T10:00:00.000+02:00",
    "2026-06-10T10:00:00.000",
    "",
    "not a time",
  ])("reads %j as Date.parse does", (text) => {
    expect(parseTime(text)).toBe(Date.parse(text));
  });
});
