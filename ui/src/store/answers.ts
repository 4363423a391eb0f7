// What the store keeps of the views' answers between mounts, in one record
// that is part of the store's state: a page (or a test) that puts the state
// back starts with none of it.
import type { Bridge } from "../bridge";
import type { Span } from "./dayTotalsPatch";

export interface KeptAnswer {
  via: Bridge | null;
  stamp: number;
  day: string;
  value: unknown;
  text: string;
}

export interface StartedAsk {
  via: Bridge | null;
  stamp: number;
  day: string;
  promise: Promise<unknown>;
  // Set once the answer came.
  answered?: { value: unknown };
}

export interface Answers {
  // The last answer of each key (lastAnswer.ts).
  kept: Map<string, KeptAnswer>;
  // Asks a view switch started that no view has taken over yet (viewLoads.ts).
  started: Map<string, StartedAsk>;
  // Asks of the views still in flight, for another view asking the same.
  pending: Map<string, StartedAsk>;
  // The range each kept year of day totals was read over, with its stamp.
  yearRanges: Map<string, { stamp: number; from: string; to: string }>;
  // For each step of the totals stamp, the times whose days can have
  // changed, or null when unknown (dayTotalsPatch.ts).
  steps: Map<number, Span[] | null>;
}

export const newAnswers = (): Answers => ({
  kept: new Map(),
  started: new Map(),
  pending: new Map(),
  yearRanges: new Map(),
  steps: new Map(),
});
