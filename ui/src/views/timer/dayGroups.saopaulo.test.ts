import { setZone } from "../../test/setZone";
import { describe, expect, it } from "vitest";
import { dateKeyOf } from "../../format/dates";
import { dayGroups, type TimedEntry } from "./timerMath";

setZone("America/Sao_Paulo");

// Summer time began at local midnight here (4 November 2018, 00:00 → 01:00)
// and ended at local midnight (17 February 2019, 00:00 → 23:00 the day before).
const MIN = 60_000;
const iso = (ms: number) => new Date(ms).toISOString();

// A start every 26 minutes, newest first, over both changes.
function history(): (TimedEntry & { id: string })[] {
  const out: (TimedEntry & { id: string })[] = [];
  const first = new Date(2018, 10, 1).getTime();
  const last = new Date(2019, 1, 20).getTime();
  for (let t = last; t >= first; t -= 26 * MIN) out.push({ id: `e${t}`, start: iso(t), end: iso(t + 20 * MIN) });
  return out;
}

describe("dayGroups in America/Sao_Paulo", () => {
  it.each([
    ["a long window in store order", history()],
    ["starts on each side of both midnight jumps, out of order", [
      new Date(2018, 10, 3, 23, 59), new Date(2018, 10, 4, 1), new Date(2018, 10, 3, 12),
      new Date(2019, 1, 16, 23, 30), new Date(2019, 1, 17, 0, 0), new Date(2019, 1, 16, 22, 59),
      new Date(2018, 10, 5, 0, 0), new Date(2018, 10, 4, 23, 59, 59, 999), new Date(2018, 10, 5, 0, 30),
    ].map((d, i) => ({ id: `o${i}`, start: d.toISOString(), end: null }))],
    ["an unreadable start among readable ones", [
      { id: "a", start: iso(new Date(2019, 1, 17, 9).getTime()), end: null },
      { id: "bad", start: "not a time", end: null },
      { id: "b", start: iso(new Date(2019, 1, 17, 8).getTime()), end: null },
    ]],
  ])("puts each entry on the local day of its start: %s", (_name, entries) => {
    const byEntry = new Map<string, string>();
    for (const g of dayGroups(entries)) for (const x of g.entries) byEntry.set(x.id, g.key);
    expect(byEntry.size).toBe(entries.length);
    for (const x of entries) expect([x.start, byEntry.get(x.id)]).toEqual([x.start, dateKeyOf(x.start)]);
  });
});
