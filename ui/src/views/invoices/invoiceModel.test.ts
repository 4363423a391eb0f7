import { describe, expect, test } from "vitest";
import { project } from "../../test/records";
import {
  clientsOf,
  countedExpenses,
  fixed,
  isOverdue,
  money,
  nextInvoiceNumber,
  parseDecimal,
  previewTotals,
  taxRateOf,
} from "./invoiceModel";

describe("clients", () => {
  test("rated projects only, archived ones too, code-unit order, no duplicates", () => {
    const projects = [
      project("1", { client: "orchard", hourly_rate: 10 }),
      project("2", { client: "Orchard", hourly_rate: 0 }),
      project("3", { client: "Norate", hourly_rate: null }),
      project("4", { client: "Archived", hourly_rate: 5, archived: true }),
      project("5", { client: "", hourly_rate: 5 }),
      project("6", { client: "orchard", hourly_rate: 20 }),
    ];
    expect(clientsOf(projects)).toEqual(["Archived", "Orchard", "orchard"]);
  });
});

describe("decimals", () => {
  test.each([
    ["7.5", 7.5],
    [" 12 ", 12],
    ["-5", -5],
    [".5", 0.5],
    ["3.", 3],
    ["", null],
    ["abc", null],
    ["Infinity", null],
    ["-Infinity", null],
    ["1e400", null],
    ["0x10", null],
    ["1,5", null],
    ["9".repeat(400), null],
  ])("%j reads %j", (text, want) => {
    expect(parseDecimal(text)).toBe(want);
  });

  test.each([
    ["", 0],
    ["-5", 0],
    ["7.5", 7.5],
    ["Infinity", 0],
    ["abc", 0],
  ])("tax text %j counts %j", (text, want) => {
    expect(taxRateOf(text)).toBe(want);
  });

  test("expenses without a description or a positive finite amount stay out", () => {
    const rows = [
      { description: "  Train  ", amount: "12.5" },
      { description: "", amount: "10" },
      { description: "Zero", amount: "0" },
      { description: "Neg", amount: "-3" },
      { description: "Text", amount: "abc" },
      { description: "Inf", amount: "Infinity" },
      { description: "Empty", amount: "" },
      { description: "Hotel", amount: "80" },
    ];
    expect(countedExpenses(rows)).toEqual([
      { description: "Train", amount: 12.5 },
      { description: "Hotel", amount: 80 },
    ]);
  });
});

describe("money", () => {
  test.each([
    [1234.5, "$1234.50"],
    [0, "$0.00"],
    [12.625, "$12.62"], // exact tie: to the even digit, as the printed invoice
    [12.375, "$12.38"],
    [0.125, "$0.12"],
    [1.005, "$1.00"], // 1.005 is stored just below the tie
    [2.675, "$2.67"],
    [10.004999, "$10.00"],
    [1e6 + 0.5, "$1000000.50"],
    [-1.5, "$-1.50"],
  ])("%d reads %s", (x, want) => {
    expect(money("$", x)).toBe(want);
  });
  test("one decimal for the tax rate", () => {
    expect(fixed(7.25, 1)).toBe("7.2");
    expect(fixed(7.35, 1)).toBe("7.3"); // stored below the tie
    expect(fixed(7.5, 1)).toBe("7.5");
  });
});

describe("preview totals", () => {
  const lines = [
    { project: "A", hours: 1.3333333333333333, rate: 90, amount: 120.00000000000001 },
    { project: "B", hours: 0.25, rate: 50.5, amount: 12.625 },
    { project: "C", hours: 1 / 3, rate: 100, amount: 100 / 3 },
  ];
  test("subtotal is the sum of the unrounded lines and expenses; tax on the subtotal", () => {
    const t = previewTotals(lines, [{ description: "Hotel", amount: 80 }], 7.5);
    expect(t.lineTotal).toBeCloseTo(120 + 12.625 + 100 / 3, 10);
    expect(t.subtotal).toBeCloseTo(t.lineTotal + 80, 10);
    expect(t.taxAmount).toBeCloseTo((t.subtotal * 7.5) / 100, 10);
    expect(t.total).toBeCloseTo(t.subtotal + t.taxAmount, 10);
    expect(fixed(t.hours, 2)).toBe("1.92");
    // The lines' texts round each on its own; the subtotal is not their sum.
    expect(lines.map((l) => money("$", l.amount))).toEqual(["$120.00", "$12.62", "$33.33"]);
    expect(money("$", t.subtotal)).toBe("$245.96");
  });
  test("nothing billed gives zeros", () => {
    expect(previewTotals([], [], 10)).toMatchObject({ subtotal: 0, taxAmount: 0, total: 0, hours: 0 });
  });
});

describe("next invoice number", () => {
  test.each([
    ["INV-009", "INV-010"],
    ["INV-041", "INV-042"],
    ["INV-99", "INV-100"],
    ["INV-12", "INV-13"],
    ["2025/7", "2025/8"],
    ["INV-202412", "INV-202413"],
    ["A-B", "A-B-2"],
    ["Q3-FINAL", "Q3-FINAL-2"],
    ["", "-2"],
    ["7", "8"],
    // Twenty digits of small value are counted up by value.
    ["INV-00000000000000000001", "INV-00000000000000000002"],
    // A twenty-digit run too large to count exactly.
    ["INV-12345678901234567890", "INV-12345678901234567890-2"],
    ["X-9007199254740991", "X-9007199254740991-2"],
    ["X-9007199254740990", "X-9007199254740991"],
  ])("%s → %s", (n, want) => {
    expect(nextInvoiceNumber(n)).toBe(want);
  });
});

describe("overdue", () => {
  test.each([
    ["sent", "2025-01-05", true],
    ["draft", "2025-01-05", true],
    ["paid", "2025-01-05", false],
    ["sent", "2025-01-06", false],
    ["sent", "", false],
    ["sent", null, false],
  ] as const)("%s due %s: %s", (status, due, want) => {
    expect(isOverdue({ status, due_date: due }, "2025-01-06")).toBe(want);
  });
});
