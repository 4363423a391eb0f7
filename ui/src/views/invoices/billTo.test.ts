import { expect, test } from "vitest";
import { billToReducer, initialBillTo, type BillTo, type BillToEvent } from "./billTo";

const run = (events: BillToEvent[], start: BillTo = initialBillTo("A")) => events.reduce(billToReducer, start);

test.each<[string, BillToEvent[], Partial<BillTo>]>([
  ["the first load makes the text ready", [{ kind: "loaded", client: "A", details: "A street" }], { text: "A street", ready: true }],
  ["an absent text is empty", [{ kind: "loaded", client: "A", details: null }], { text: "", ready: true }],
  [
    "switching keeps the old text only until B answers, and not ready",
    [{ kind: "loaded", client: "A", details: "A street" }, { kind: "choose", client: "B" }],
    { client: "B", text: "A street", ready: false },
  ],
  [
    "A's late answer after the switch is dropped",
    [{ kind: "choose", client: "B" }, { kind: "loaded", client: "A", details: "A street" }],
    { client: "B", text: "", ready: false },
  ],
  [
    "A's late answer after B's is dropped too",
    [{ kind: "choose", client: "B" }, { kind: "loaded", client: "B", details: "B road" }, { kind: "loaded", client: "A", details: "A street" }],
    { client: "B", text: "B road", ready: true },
  ],
  [
    "B's failed load clears A's address and stays not ready",
    [{ kind: "loaded", client: "A", details: "A street" }, { kind: "choose", client: "B" }, { kind: "failed", client: "B", error: "no" }],
    { client: "B", text: "", ready: false, failed: "no" },
  ],
  [
    "typing after the switch makes the text the user's, and a late answer keeps it",
    [
      { kind: "loaded", client: "A", details: "A street" },
      { kind: "choose", client: "B" },
      { kind: "typed", text: "B lane" },
      { kind: "loaded", client: "B", details: "stored B" },
      { kind: "failed", client: "B", error: "no" },
    ],
    { client: "B", text: "B lane", ready: true, failed: null },
  ],
  [
    "choosing the same client again changes nothing",
    [{ kind: "loaded", client: "A", details: "A street" }, { kind: "choose", client: "A" }],
    { text: "A street", ready: true },
  ],
  [
    "a failure of an older request for a client already loaded is dropped",
    [{ kind: "loaded", client: "A", details: "A street" }, { kind: "failed", client: "A", error: "no" }],
    { text: "A street", ready: true, failed: null },
  ],
  [
    "typing after a failed load clears the failure",
    [{ kind: "failed", client: "A", error: "no" }, { kind: "typed", text: "A street" }],
    { text: "A street", ready: true, failed: null },
  ],
  [
    "choosing another client forgets the last one's failure",
    [{ kind: "failed", client: "A", error: "no" }, { kind: "choose", client: "B" }],
    { client: "B", failed: null },
  ],
])("%s", (_n, events, want) => {
  expect(run(events)).toMatchObject(want);
});
