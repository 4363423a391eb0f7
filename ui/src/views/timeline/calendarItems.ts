// Calendar events of the shown day, on the canvas's minute scale.
import type { CalendarEvent } from "../../api/types";
import { DAY_MINUTES, minuteOf } from "./dayMinutes";

export interface CalendarItem {
  title: string;
  startMin: number;
  endMin: number;
}

export function calendarItems(events: CalendarEvent[], dayStartMs: number): CalendarItem[] {
  const items: CalendarItem[] = [];
  for (const ev of events) {
    const startMin = Math.max(0, minuteOf(Date.parse(ev.start), dayStartMs));
    const endMin = Math.min(DAY_MINUTES, minuteOf(Date.parse(ev.end), dayStartMs));
    if (endMin > startMin) items.push({ title: ev.title, startMin, endMin });
  }
  return items;
}
