// An entry's start and end in ms since the epoch, read from its texts once
// per entry. The timer view's day groups, its day tiles and the weekly recap
// each walk the whole entry window again at every start and stop, and
// reading its thousands of timestamps three times over was most of their
// cost. Kept by entry object, and only for texts in UTC: a text without its
// zone reads as local time, which a change of the zone would leave stale.
// A changed text is read again.
import type { Interval } from "./dates";

export interface Times {
  readonly start: number;
  // NaN while running.
  readonly end: number;
}

interface Kept extends Times {
  startText: string;
  endText: string | null;
}

const kept = new WeakMap<Interval, Kept>();

const inUtc = (text: string) => text.endsWith("Z");

// The digits of text[from, to), or -1 where one is not a digit.
function digits(text: string, from: number, to: number): number {
  let n = 0;
  for (let i = from; i < to; i++) {
    const d = text.charCodeAt(i) - 48;
    if (d < 0 || d > 9) return -1;
    n = n * 10 + d;
  }
  return n;
}

const at = (text: string, i: number, c: string) => text.charCodeAt(i) === c.charCodeAt(0);

/**
 * Date.parse, with the core's own shape "YYYY-MM-DDTHH:MM:SS.mmmZ" read by
 * its digits: the first read of a long window parses tens of thousands of
 * them. Only fields that Date.UTC reads as written (years from 1000, days
 * up to 28) take the short way; every other text is Date.parse's.
 */
export function parseTime(text: string): number {
  if (
    text.length === 24 && at(text, 4, "-") && at(text, 7, "-") && at(text, 10, "T") && at(text, 13, ":") &&
    at(text, 16, ":") && at(text, 19, ".") && at(text, 23, "Z")
  ) {
    const y = digits(text, 0, 4);
    const mo = digits(text, 5, 7);
    const d = digits(text, 8, 10);
    const h = digits(text, 11, 13);
    const mi = digits(text, 14, 16);
    const sec = digits(text, 17, 19);
    const ms = digits(text, 20, 23);
    if (y >= 1000 && mo >= 1 && mo <= 12 && d >= 1 && d <= 28 && h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && sec >= 0 && sec <= 59 && ms >= 0)
      return Date.UTC(y, mo - 1, d, h, mi, sec, ms);
  }
  return Date.parse(text);
}

/** The entry's times; NaN for a text that does not read as a time. */
export function entryTimes(e: Interval): Times {
  const endText = e.end ?? null;
  const k = kept.get(e);
  if (k && k.startText === e.start && k.endText === endText) return k;
  const times: Kept = {
    start: parseTime(e.start),
    end: endText === null ? Number.NaN : parseTime(endText),
    startText: e.start,
    endText,
  };
  if (inUtc(e.start) && (endText === null || inUtc(endText))) kept.set(e, times);
  return times;
}
