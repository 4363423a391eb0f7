// The interface's own preferences, kept in local storage under one key.
// Reading checks every key by its own rule and falls back to its default;
// writing stores the whole record and ignores a failure.
import { readStored, writeStored } from "./storage";

export interface UiSettings {
  idleEnabled: boolean;
  idleThresholdMin: number;
  nudgeEnabled: boolean;
  nudgeAfterHours: number;
  businessName: string;
  businessDetails: string;
  logo: string;
  currency: string;
  paymentLink: string;
  weeklyGoalHours: number;
  calendarPath: string;
  focusEnabled: boolean;
  focusMinutes: number;
  breakMinutes: number;
  dailyReviewEnabled: boolean;
  dailyReviewHour: number;
}

export const SETTINGS_KEY = "brindlecove.settings";

export const DEFAULT_SETTINGS: Readonly<UiSettings> = Object.freeze({
  idleEnabled: true,
  idleThresholdMin: 5,
  nudgeEnabled: true,
  nudgeAfterHours: 8,
  businessName: "",
  businessDetails: "",
  logo: "",
  currency: "$",
  paymentLink: "",
  weeklyGoalHours: 30,
  calendarPath: "",
  focusEnabled: false,
  focusMinutes: 50,
  breakMinutes: 10,
  dailyReviewEnabled: true,
  dailyReviewHour: 17,
});

type Rule =
  | { kind: "boolean" }
  | { kind: "text" }
  | { kind: "atLeastOne" }
  | { kind: "range"; min: number; max: number };

const RULES: { [K in keyof UiSettings]: Rule } = {
  idleEnabled: { kind: "boolean" },
  idleThresholdMin: { kind: "atLeastOne" },
  nudgeEnabled: { kind: "boolean" },
  nudgeAfterHours: { kind: "atLeastOne" },
  businessName: { kind: "text" },
  businessDetails: { kind: "text" },
  logo: { kind: "text" },
  currency: { kind: "text" },
  paymentLink: { kind: "text" },
  weeklyGoalHours: { kind: "range", min: 0, max: 168 },
  calendarPath: { kind: "text" },
  focusEnabled: { kind: "boolean" },
  focusMinutes: { kind: "atLeastOne" },
  breakMinutes: { kind: "atLeastOne" },
  dailyReviewEnabled: { kind: "boolean" },
  dailyReviewHour: { kind: "range", min: 0, max: 23 },
};

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

// A stored value as a number: JSON numbers as they are, decimal text as its
// number, true as 1, false/null/"" as 0 and anything else (lists, objects,
// hex or other non-decimal text) as NaN.
export function settingNumber(v: unknown): number {
  if (typeof v === "number") return v;
  if (v === true) return 1;
  if (v === false || v === null || v === "") return 0;
  if (typeof v === "string") {
    const t = v.trim();
    return DECIMAL.test(t) ? Number(t) : NaN;
  }
  return NaN;
}

function readKey<K extends keyof UiSettings>(key: K, v: unknown): UiSettings[K] {
  const rule = RULES[key];
  const fallback = DEFAULT_SETTINGS[key];
  switch (rule.kind) {
    case "boolean":
      return (typeof v === "boolean" ? v : fallback) as UiSettings[K];
    case "text":
      return (typeof v === "string" ? v : fallback) as UiSettings[K];
    case "atLeastOne": {
      const n = settingNumber(v);
      return (Number.isFinite(n) && n >= 1 ? Math.floor(n) : fallback) as UiSettings[K];
    }
    case "range": {
      // Rounded (halves up) before the bounds are checked: 23.4 reads as 23,
      // 23.6 as the default.
      const r = Math.floor(settingNumber(v) + 0.5) + 0; // + 0 turns -0 into 0
      const ok = Number.isFinite(r) && r >= rule.min && r <= rule.max;
      return (ok ? r : fallback) as UiSettings[K];
    }
  }
}

// The settings held in a stored text (null when nothing is stored).
export function readSettings(text: string | null): UiSettings {
  const out: UiSettings = { ...DEFAULT_SETTINGS };
  if (!text) return out;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return out;
  }
  if (parsed === null || typeof parsed !== "object" || Array.isArray(parsed)) return out;
  const stored = parsed as Record<string, unknown>;
  for (const key of Object.keys(RULES) as (keyof UiSettings)[]) {
    if (Object.prototype.hasOwnProperty.call(stored, key)) {
      (out as unknown as Record<string, unknown>)[key] = readKey(key, stored[key]);
    }
  }
  return out;
}

export function loadSettings(): UiSettings {
  return readSettings(readStored(SETTINGS_KEY));
}

export function saveSettings(settings: UiSettings): void {
  writeStored(SETTINGS_KEY, JSON.stringify(settings));
}
