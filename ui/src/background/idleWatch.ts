// The idle poll's arithmetic: when a reading shows that the user came back,
// how long they were away and since when; and when a long timer is due its
// one nudge. Times are milliseconds since the epoch, readings seconds.
import { formatDuration } from "../format/format";

export interface IdleWatchState {
  lastReading: number;
  lastPoll: number; // 0: no poll yet in this watch
}

export const IDLE_WATCH_START: IdleWatchState = { lastReading: 0, lastPoll: 0 };

export interface IdlePrompt {
  sinceIso: string;
  seconds: number;
}

export interface IdleSettings {
  idleEnabled: boolean;
  idleThresholdMin: number;
}

export interface IdleStep {
  state: IdleWatchState;
  prompt: IdlePrompt | null;
}

// One poll's reading. `entryStartMs` is the running entry's start: an away
// period that began before it (a timer that arrived by sync while the user
// was away here) counts only from the start, so a discard never ends an
// entry before it began.
export function idleStep(
  state: IdleWatchState,
  reading: number,
  now: number,
  settings: IdleSettings,
  entryStartMs: number,
): IdleStep {
  const gap = state.lastPoll ? (now - state.lastPoll) / 1000 : 0;
  let prompt: IdlePrompt | null = null;
  if (settings.idleEnabled && reading < state.lastReading - 1) {
    let away = state.lastReading + gap;
    let sinceMs = Math.round(now - away * 1000);
    if (Number.isFinite(entryStartMs) && sinceMs < entryStartMs) {
      sinceMs = entryStartMs;
      away = (now - entryStartMs) / 1000;
    }
    if (away >= Math.max(1, settings.idleThresholdMin) * 60) {
      prompt = { sinceIso: new Date(sinceMs).toISOString(), seconds: Math.round(away) };
    }
  }
  return { state: { lastReading: reading, lastPoll: now }, prompt };
}

export interface NudgeSettings {
  nudgeEnabled: boolean;
  nudgeAfterHours: number;
}

// The nudge's text when this entry is due one, else null. Each entry is
// nudged once: the caller remembers the last nudged id.
export function nudgeBody(
  entry: { id: string; start: string },
  now: number,
  settings: NudgeSettings,
  nudgedId: string | null,
): string | null {
  if (!settings.nudgeEnabled || nudgedId === entry.id) return null;
  const seconds = (now - Date.parse(entry.start)) / 1000;
  if (!(seconds >= settings.nudgeAfterHours * 3600)) return null;
  return `Brindlecove has been tracking for ${formatDuration(Math.floor(seconds))}. Still working?`;
}
