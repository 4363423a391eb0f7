// The review's own sentences.
import { formatDuration, plural } from "../format/format";
import type { Review } from "./draftForDay";

export function reviewSubline(r: Review): string {
  const names = r.projectNames;
  const more = names.length > 3 ? ` +${names.length - 3} more` : "";
  const n = r.drafts.length;
  return `${formatDuration(r.totalSeconds)} across ${names.slice(0, 3).join(", ")}${more} · ${n} ${plural(n, "entry", "entries")} from your activity`;
}

export function bookedTitle(seconds: number): string {
  return seconds > 0 ? `Booked. ${formatDuration(seconds)} added to your timesheet.` : "All set — that time was already entered.";
}

export const NOTIFICATION_TITLE = "Your day is drafted";

export function notificationBody(r: Review): string {
  const n = r.projectNames.length;
  return `${formatDuration(r.totalSeconds)} across ${n} ${plural(n, "project", "projects")}, ready to accept in Brindlecove.`;
}
