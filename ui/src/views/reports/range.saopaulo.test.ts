import { setZone } from "../../test/setZone";
import { describe, expect, it } from "vitest";
import { computeRange } from "./range";

setZone("America/Sao_Paulo");

const at = (y: number, mo: number, d: number, h = 12) => new Date(y, mo - 1, d, h);
const iso = (d: Date) => d.toISOString();

// Summer time began at local midnight here (4 November 2018, 00:00 → 01:00),
// so that day has no 00:00 at all; it ended on 17 February 2019 (00:00 → 23:00).
describe("computeRange in America/Sao_Paulo", () => {
  it.each([
    ["week holding the midnight jump", at(2018, 11, 7), "2018-11-05T02:00:00.000Z", "2018-11-08T01:59:59.999Z"],
    ["week whose Sunday lost its midnight", at(2018, 11, 4, 15), "2018-10-29T03:00:00.000Z", "2018-11-05T01:59:59.999Z"],
    ["week holding the fall back", at(2019, 2, 17, 20), "2019-02-11T02:00:00.000Z", "2019-02-18T02:59:59.999Z"],
  ])("%s", (_n, now, from, to) => {
    const r = computeRange("week", "", "", now);
    expect([iso(r.from), iso(r.to)]).toEqual([from, to]);
  });

  it("a range starting on the jump day begins at its first instant, 01:00", () => {
    const r = computeRange("custom", "2018-11-04", "2018-11-04", at(2018, 11, 10));
    expect(iso(r.from)).toBe("2018-11-04T03:00:00.000Z");
    expect(r.from.getHours()).toBe(1);
    expect(iso(r.to)).toBe("2018-11-05T01:59:59.999Z");
  });

  it("last7 steps calendar days over the jump", () => {
    const r = computeRange("last7", "", "", at(2018, 11, 8));
    expect(iso(r.from)).toBe("2018-11-02T03:00:00.000Z");
  });
});
