import { describe, expect, it } from "vitest";
import { parseDecimal } from "./decimalText";

describe("parseDecimal", () => {
  it.each([
    ["85", 85],
    [" 85.5 ", 85.5],
    ["0", 0],
    ["-5", -5],
    ["+2", 2],
    [".5", 0.5],
    ["5.", 5],
    ["007", 7],
  ])("reads %j as %j", (text, want) => {
    expect(parseDecimal(text)).toBe(want);
  });

  it.each(["", "  ", "abc", "1,5", "Infinity", "-Infinity", "1e3", "0x10", "0b1", "NaN", "1 2", "5h", ".", "-", "1.2.3"])(
    "refuses %j",
    (text) => {
      expect(parseDecimal(text)).toBeNull();
    },
  );

  it("refuses digit runs too long to be finite", () => {
    expect(parseDecimal("9".repeat(400))).toBeNull();
  });
});
