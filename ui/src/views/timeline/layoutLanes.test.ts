import { describe, expect, test } from "vitest";
import { entry } from "../../test/records";
import { inZone, local } from "../../test/zone";
import { isLocked, layoutLanes } from "./layoutLanes";

inZone("America/New_York");

const day = () => local(2024, 5, 14).getTime();
const at = (h: number, m = 0, d = 14) => local(2024, 5, d, h, m).toISOString();
const e = (id: string, from: [number, number], to: [number, number] | null) =>
  entry(id, at(...from), to ? at(...to) : null);
const view = (blocks: ReturnType<typeof layoutLanes>) =>
  Object.fromEntries(blocks.map((b) => [b.entry.id, [b.lane, b.lanes]]));

describe("layoutLanes", () => {
  test.each([
    ["touching blocks share nothing", [e("a", [9, 0], [10, 0]), e("b", [10, 0], [11, 0])], { a: [0, 1], b: [0, 1] }],
    ["overlap makes two lanes", [e("a", [9, 0], [10, 30]), e("b", [10, 0], [11, 0])], { a: [0, 2], b: [1, 2] }],
    [
      "a third block joins the cluster and reuses lane 0",
      [e("a", [9, 0], [10, 30]), e("b", [10, 0], [11, 0]), e("c", [10, 45], [12, 0])],
      { a: [0, 2], b: [1, 2], c: [0, 2] },
    ],
    ["equal starts put the longer first", [e("short", [9, 0], [9, 30]), e("long", [9, 0], [11, 0])], { long: [0, 2], short: [1, 2] }],
    [
      "a later block after the cluster ends starts afresh",
      [e("a", [9, 0], [10, 0]), e("b", [9, 30], [10, 0]), e("c", [13, 0], [14, 0])],
      { a: [0, 2], b: [1, 2], c: [0, 1] },
    ],
  ])("%s", (_name, entries, want) => {
    expect(view(layoutLanes(entries, day(), day()))).toEqual(want);
  });

  test("entries outside the day and empty after clamping are skipped", () => {
    const entries = [
      entry("yesterday", at(20, 0, 13), at(23, 0, 13)),
      entry("tomorrow", at(0, 0, 15), at(1, 0, 15)),
      entry("endsAtMidnight", at(22, 0, 13), at(0, 0, 14)),
      entry("empty", at(9, 0), at(9, 0)),
    ];
    expect(layoutLanes(entries, day(), day())).toEqual([]);
  });

  test("an entry crossing midnight is clipped and locked; a running one is locked, drawn up to now", () => {
    const now = local(2024, 5, 14, 15, 30).getTime();
    const [cross, run] = layoutLanes(
      [entry("cross", at(22, 0, 13), at(1, 0)), entry("run", at(14, 0), null)],
      day(),
      now,
    );
    expect(cross).toMatchObject({ startMin: 0, endMin: 60, clipped: true });
    expect(isLocked(cross)).toBe(true);
    expect(run).toMatchObject({ startMin: 840, endMin: 930, clipped: false });
    expect(isLocked(run)).toBe(true);
  });

  test("a block that ends within the tolerance of midnight is not clipped", () => {
    const [b] = layoutLanes([entry("a", at(23, 0), new Date(day() + 1440 * 60000 + 30).toISOString())], day(), day());
    expect(b).toMatchObject({ endMin: 1440, clipped: false });
  });
});
