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

/** The entry's times; NaN for a text that does not read as a time. */
export function entryTimes(e: Interval): Times {
  const endText = e.end ?? null;
  const k = kept.get(e);
  if (k && k.startText === e.start && k.endText === endText) return k;
  const times: Kept = {
    start: Date.parse(e.start),
    end: endText === null ? Number.NaN : Date.parse(endText),
    startText: e.start,
    endText,
  };
  if (inUtc(e.start) && (endText === null || inUtc(endText))) kept.set(e, times);
  return times;
}
