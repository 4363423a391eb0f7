// The entries a view needs for a range of its own (a reports range, a
// timeline day): the store's when its window holds the range, otherwise
// the range read from the core. Read again after every change of the
// store's entries (a write may have touched the range, even outside the window); an answer for a
// range no longer asked for is dropped.
import { useEffect, useState } from "react";
import { listEntries } from "../api/commands";
import { useLatest } from "../async/latest";
import type { TimeEntry } from "../api/types";
import { LEAD_MS, rangeCovers } from "./entryWindow";
import { useStore } from "./store";

interface Answer {
  lo: number;
  hi: number;
  entries: TimeEntry[];
}

/** Every entry that can reach into [fromMs, toMs]; null while it loads. */
export function useRangeEntries(fromMs: number, toMs: number): TimeEntry[] | null {
  const entries = useStore((s) => s.entries);
  const range = useStore((s) => s.entryRange);
  const stamp = useStore((s) => s.entryStamp);
  const lo = fromMs - LEAD_MS;
  const hi = toMs;
  const readable = Number.isFinite(lo) && Number.isFinite(hi) && Math.abs(lo) < 8.64e15 && Math.abs(hi) < 8.64e15;
  const own = readable && !rangeCovers(range, lo, hi);
  const [answer, setAnswer] = useState<Answer | null>(null);

  const begin = useLatest();

  useEffect(() => {
    if (!own) return;
    const latest = begin();
    listEntries(new Date(lo).toISOString(), new Date(hi).toISOString()).then(
      (list) => latest() && setAnswer({ lo, hi, entries: list }),
      (e: unknown) => {
        console.error("list_entries failed:", e);
        if (latest()) setAnswer({ lo, hi, entries: [] });
      },
    );
  }, [own, lo, hi, entries, stamp, begin]);

  if (!own) return entries;
  return answer && answer.lo === lo && answer.hi === hi ? answer.entries : null;
}
