import { afterEach, describe, expect, it } from "vitest";
import { setZone } from "../test/setZone";
import { entryTimes } from "./entryTimes";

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
