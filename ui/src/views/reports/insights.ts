// The insight lines under a report. A line is a list of pieces; bold pieces
// are drawn as <strong> elements, never as markup, since names and tags come
// from the user or from peers.
import { hourLabel } from "../../format/dates";
import { dayLabel, formatAmount, formatDuration, plural } from "../../format/format";
import type { Report } from "./report";

export type Piece = string | { bold: string };

export interface Insight {
  icon: "zap" | "activity" | "target" | "flame" | "invoice";
  gold: boolean;
  pieces: Piece[];
}

const bold = (text: string): Piece => ({ bold: text });

export function insightLines(r: Report, streak: number, currency: string): Insight[] {
  const out: Insight[] = [];
  if (r.golden) {
    out.push({
      icon: "zap",
      gold: true,
      pieces: [
        "Most of your focus lands between ",
        bold(hourLabel(r.golden.startHour) + " and " + hourLabel(r.golden.endHour)),
        " — that's the slot to protect for your hardest work.",
      ],
    });
  }
  if (r.busiest) {
    out.push({
      icon: "activity",
      gold: false,
      pieces: [
        "Busiest day was ",
        bold(dayLabel(r.busiest.key)),
        " (" + formatDuration(r.busiest.seconds) + "); you average " + formatDuration(Math.round(r.avgPerDay)) + " per active day.",
      ],
    });
  }
  if (r.deepCount > 0) {
    out.push({
      icon: "target",
      gold: false,
      pieces: [
        bold(Math.round(r.focusShare * 100) + "%"),
        " of your time came from " + r.deepCount + " deep-work " + plural(r.deepCount, "session", "sessions") + " of 50 minutes or more.",
      ],
    });
  }
  if (streak > 1) {
    out.push({ icon: "flame", gold: true, pieces: [bold(streak + " days in a row"), " with tracked time."] });
  }
  if (r.totalAmount > 0) {
    out.push({
      icon: "invoice",
      gold: false,
      pieces: [bold(currency + formatAmount(r.totalAmount)), " billable in this range — invoice it from the Invoices tab."],
    });
  }
  return out;
}
