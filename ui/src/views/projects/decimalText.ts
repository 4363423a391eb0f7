// Amounts typed by hand: only a plain decimal counts as a number. JavaScript's
// Number() would also take "Infinity", "1e3" or "0x10", and an infinite value
// then travels as JSON null, so a typed rate would vanish without a word.

const DECIMAL = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)$/;

/** The number in `text` (blanks around it allowed), or null when it is not a plain decimal. */
export function parseDecimal(text: string): number | null {
  const t = text.trim();
  if (!DECIMAL.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}
