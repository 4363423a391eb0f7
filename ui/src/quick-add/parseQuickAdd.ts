// Reads one typed line ("2h Vantrell redesign yesterday 2pm #design") into a
// ready-made time entry: duration, day, time of day, project and tags.
// Never fails: any non-blank text gives a result, at worst one hour ending
// at the reference time with the whole text as its description.

export interface QuickAddProject {
  id: string;
  name: string;
  client: string | null;
  archived: boolean;
}

export interface QuickAddResult<P extends QuickAddProject = QuickAddProject> {
  durationMin: number | null;
  description: string;
  project: P | null;
  start: Date;
  end: Date;
  tags: string;
}

// Tag characters: letters, combining marks and digits of every script, "_"
// and "-"; a tag must end where a word (same set without "-") ends.
const TAG_WORD = "[\\p{L}\\p{M}\\p{N}_]";
const TAG_RE = new RegExp(
  `\\s#([\\p{L}\\p{M}\\p{N}_-]{1,40})(?:(?<=${TAG_WORD})(?!${TAG_WORD})|(?<!${TAG_WORD})(?=${TAG_WORD}))`,
  "gu",
);

// Every other rule uses ASCII word boundaries: no "u" flag, so \b stays ASCII.
const HOUR_WORD = "(?:hours|hour|hrs|hr|h)";
const MINUTE_WORD = "(?:minutes|minute|mins|min|m)";
const DURATION_HM = new RegExp(`\\b(\\d+)\\s*${HOUR_WORD}\\s*(\\d+)\\s*${MINUTE_WORD}\\b`, "i");
const DURATION_H = new RegExp(`\\b(\\d+(?:\\.\\d+)?)\\s*${HOUR_WORD}\\b`, "i");
const DURATION_M = new RegExp(`\\b(\\d+)\\s*${MINUTE_WORD}\\b`, "i");

const YESTERDAY = /\b(?:yesterday|yest)\b/i;
const TODAY = /\btoday\b/i;
const WEEKDAYS = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"];

const TIME_AMPM = /\b(\d{1,2})(?::(\d{2}))?\s*(am|pm)\b/i;
// A boundary before "at" too, so "format 2 docs" or "chat 3 people" hold no time.
const TIME_AT = /\bat\s*(\d{1,2})(?::(\d{2}))?\b/i;
const TIME_WORDS: Array<[RegExp, number]> = [
  [/\bmorning\b/i, 9],
  [/\bafternoon\b/i, 14],
  [/\bevening\b/i, 18],
];

const CONNECTIVE = /^(?:working on|on|for|to)\s+/i;

// Replaces the first match of re with one space; null when there is none.
function cutFirst(text: string, re: RegExp): { text: string; match: RegExpExecArray } | null {
  const match = re.exec(text);
  if (!match) return null;
  return {
    text: text.slice(0, match.index) + " " + text.slice(match.index + match[0].length),
    match,
  };
}

// Lower case that keeps every index in place ("İ" would otherwise grow to
// two code units and shift the cut), so a match found in the folded text
// can be cut from the original at the same position.
function foldSameLength(s: string): string {
  let out = "";
  for (const ch of s) {
    const lower = ch.toLowerCase();
    out += lower.length === ch.length ? lower : ch;
  }
  return out;
}

const collapse = (s: string) => s.replace(/\s+/g, " ").trim();

export function parseQuickAdd<P extends QuickAddProject>(
  text: string,
  projects: readonly P[],
  reference: Date = new Date(),
): QuickAddResult<P> | null {
  if (text.trim() === "") return null;
  let work = ` ${text} `;

  const tags: string[] = [];
  const seenTags = new Set<string>();
  work = work.replace(TAG_RE, (_whole, tag: string) => {
    const folded = tag.toLowerCase();
    if (!seenTags.has(folded)) {
      seenTags.add(folded);
      tags.push(tag);
    }
    return "";
  });

  let durationMin: number | null = null;
  let cut = cutFirst(work, DURATION_HM);
  if (cut) {
    durationMin = Number(cut.match[1]) * 60 + Number(cut.match[2]);
  } else if ((cut = cutFirst(work, DURATION_H))) {
    durationMin = Math.round(Number(cut.match[1]) * 60);
  } else if ((cut = cutFirst(work, DURATION_M))) {
    durationMin = Number(cut.match[1]);
  }
  if (cut) work = cut.text;

  const refY = reference.getFullYear();
  const refM = reference.getMonth();
  const refD = reference.getDate();
  let day = new Date(refY, refM, refD);
  if ((cut = cutFirst(work, YESTERDAY))) {
    day = new Date(refY, refM, refD - 1);
    work = cut.text;
  } else if ((cut = cutFirst(work, TODAY))) {
    work = cut.text;
  } else {
    for (let wd = 0; wd < WEEKDAYS.length; wd++) {
      cut = cutFirst(work, new RegExp(`\\b${WEEKDAYS[wd]}\\b`, "i"));
      if (!cut) continue;
      const back = (reference.getDay() - wd + 7) % 7;
      day = new Date(refY, refM, refD - back);
      work = cut.text;
      break;
    }
  }

  let time: { h: number; m: number } | null = null;
  if ((cut = cutFirst(work, TIME_AMPM))) {
    let h = Number(cut.match[1]);
    const meridiem = cut.match[3].toLowerCase();
    if (meridiem === "pm" && h < 12) h += 12;
    if (meridiem === "am" && h === 12) h = 0;
    time = { h, m: cut.match[2] === undefined ? 0 : Number(cut.match[2]) };
  } else if ((cut = cutFirst(work, TIME_AT))) {
    time = { h: Number(cut.match[1]), m: cut.match[2] === undefined ? 0 : Number(cut.match[2]) };
  } else {
    for (const [re, h] of TIME_WORDS) {
      if ((cut = cutFirst(work, re))) {
        time = { h, m: 0 };
        break;
      }
    }
  }
  if (time && cut) work = cut.text;

  const remaining = collapse(work);

  // Plain text search: names are never patterns, and a name that trims to
  // nothing would otherwise "occur" everywhere.
  const haystack = foldSameLength(remaining);
  let best: { project: P; at: number; length: number } | null = null;
  for (const project of projects) {
    if (project.archived) continue;
    for (const candidate of [project.name, project.client ?? ""]) {
      const needle = foldSameLength(candidate).trim();
      if (needle.length === 0) continue;
      const at = haystack.indexOf(needle);
      if (at < 0) continue;
      if (!best || needle.length > best.length) best = { project, at, length: needle.length };
    }
  }

  let description = remaining;
  if (best) {
    description = collapse(remaining.slice(0, best.at) + " " + remaining.slice(best.at + best.length));
  }
  description = description.replace(CONNECTIVE, "").trim();

  const minutes = durationMin ?? 60;
  let start: Date;
  let end: Date;
  if (time) {
    start = new Date(day.getFullYear(), day.getMonth(), day.getDate(), time.h, time.m);
    end = new Date(start.getTime() + minutes * 60_000);
  } else if (day.getTime() === new Date(refY, refM, refD).getTime()) {
    end = new Date(reference.getTime());
    start = new Date(end.getTime() - minutes * 60_000);
  } else {
    end = new Date(day.getFullYear(), day.getMonth(), day.getDate(), 17, 0);
    start = new Date(end.getTime() - minutes * 60_000);
  }

  if (!storable(start) || !storable(end)) return fallback(text, reference);
  return { durationMin, description, project: best?.project ?? null, start, end, tags: tags.join(",") };
}

// A time a stored timestamp can hold (a four-digit year); "2500000000h"
// reaches past what a date can hold at all.
function storable(d: Date): boolean {
  const y = d.getUTCFullYear();
  return Number.isFinite(y) && y >= 1 && y <= 9999;
}

// The parser's worst case: one hour ending at the reference time, the whole
// text as the description.
function fallback<P extends QuickAddProject>(text: string, reference: Date): QuickAddResult<P> {
  const end = storable(reference) ? new Date(reference.getTime()) : new Date();
  const start = new Date(end.getTime() - 3_600_000);
  return { durationMin: null, description: collapse(text), project: null, start, end, tags: "" };
}
