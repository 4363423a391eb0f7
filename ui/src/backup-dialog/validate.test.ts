import { expect, test } from "vitest";
import { modeOf, passphraseError } from "./validate";

test.each([
  ["export", "", "", "Enter a passphrase."],
  ["restore", "", "", "Enter a passphrase."],
  ["export", "1234567", "1234567", "Passphrase must be at least 8 characters."],
  ["export", "12345678", "12345679", "Passphrases don't match."],
  ["export", "12345678", "12345678", null],
  ["export", "😀😀😀😀", "😀😀😀😀", null], // 8 text units; the shell refuses it itself
  ["restore", "x", "", null],
] as const)("%s %j / %j", (mode, p, c, want) => {
  expect(passphraseError(mode, p, c)).toBe(want);
});

test("every mode but export restores", () => {
  expect(modeOf("export")).toBe("export");
  expect(modeOf("restore")).toBe("restore");
  expect(modeOf("anything")).toBe("restore");
});
