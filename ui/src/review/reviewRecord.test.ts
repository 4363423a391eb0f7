import { describe, expect, it } from "vitest";
import { memoryStorage } from "./memoryStorage";
import { decisionFor, readRecord, REVIEW_STORAGE_KEY, setDecision, setLastNotified, writeRecord } from "./reviewRecord";

const march22 = new Date(2024, 2, 22, 12);

describe("readRecord", () => {
  it.each([
    ["a missing key", undefined, { days: {} }],
    ["text that is not JSON", "{nope", { days: {} }],
    ["JSON null", "null", { days: {} }],
    ["a number", "5", { days: {} }],
    ["a list", "[1]", { days: {} }],
    ["days that are a list", '{"days":["x"],"lastNotified":"2024-03-20"}', { days: {}, lastNotified: "2024-03-20" }],
    ["a full record", '{"days":{"2024-03-21":"seen"},"lastNotified":"2024-03-21"}', { days: { "2024-03-21": "seen" }, lastNotified: "2024-03-21" }],
  ])("%s", (_name, text, want) => {
    const mem = memoryStorage(text === undefined ? {} : { [REVIEW_STORAGE_KEY]: text });
    expect(readRecord(mem.source)).toEqual(want);
  });

  it("a storage error reads as empty", () => {
    const mem = memoryStorage({ [REVIEW_STORAGE_KEY]: '{"days":{"2024-03-21":"seen"}}' });
    mem.state.failReads = true;
    expect(readRecord(mem.source)).toEqual({ days: {} });
    mem.state.failReads = false;
    mem.state.failAccess = true;
    expect(readRecord(mem.source)).toEqual({ days: {} });
  });
});

describe("writeRecord", () => {
  it("on 22 March drops decisions before 1 March and keeps the key order", () => {
    const mem = memoryStorage();
    writeRecord(
      { days: { "2024-02-29": "seen", "2024-03-01": "accepted", "2024-03-22": "dismissed" }, lastNotified: "2024-02-10" },
      march22,
      mem.source,
    );
    expect(mem.items.get(REVIEW_STORAGE_KEY)).toBe(
      '{"days":{"2024-03-01":"accepted","2024-03-22":"dismissed"},"lastNotified":"2024-02-10"}',
    );
  });

  it("leaves lastNotified out until there is one", () => {
    const mem = memoryStorage();
    writeRecord({ days: {} }, march22, mem.source);
    expect(mem.items.get(REVIEW_STORAGE_KEY)).toBe('{"days":{}}');
  });

  it("ignores write errors", () => {
    const mem = memoryStorage();
    mem.state.failWrites = true;
    expect(() => setDecision("2024-03-22", "seen", march22, mem.source)).not.toThrow();
    mem.state.failAccess = true;
    expect(() => setLastNotified("2024-03-22", march22, mem.source)).not.toThrow();
  });
});

describe("decisions", () => {
  it("a bad stored text is treated as empty and replaced at the next write", () => {
    const mem = memoryStorage({ [REVIEW_STORAGE_KEY]: "not json" });
    expect(decisionFor("2024-03-22", mem.source)).toBeNull();
    setDecision("2024-03-22", "dismissed", march22, mem.source);
    expect(mem.items.get(REVIEW_STORAGE_KEY)).toBe('{"days":{"2024-03-22":"dismissed"}}');
    expect(decisionFor("2024-03-22", mem.source)).toBe("dismissed");
  });

  it("setting lastNotified keeps the decisions, and a decision keeps lastNotified", () => {
    const mem = memoryStorage();
    setDecision("2024-03-21", "accepted", march22, mem.source);
    setLastNotified("2024-03-22", march22, mem.source);
    setDecision("2024-03-22", "seen", march22, mem.source);
    expect(readRecord(mem.source)).toEqual({
      days: { "2024-03-21": "accepted", "2024-03-22": "seen" },
      lastNotified: "2024-03-22",
    });
  });

  it("only the three decisions count, and object keys of the prototype are not decisions", () => {
    const mem = memoryStorage({ [REVIEW_STORAGE_KEY]: '{"days":{"2024-03-21":"maybe"}}' });
    expect(decisionFor("2024-03-21", mem.source)).toBeNull();
    expect(decisionFor("constructor", mem.source)).toBeNull();
  });
});
