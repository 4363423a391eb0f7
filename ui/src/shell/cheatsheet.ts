// The rows of the shortcut cheatsheet, in order.
import { GLOBAL_TIMER_KEY, PALETTE_KEY, VIEW_KEYS } from "../format/keys";

export interface ShortcutRow {
  group: string;
  keys: string;
  text: string;
}

export const SHORTCUTS: ShortcutRow[] = [
  { group: "Anywhere", keys: PALETTE_KEY, text: "Command palette — add time, jump, resume" },
  { group: "Anywhere", keys: "S", text: "Start / stop the timer" },
  { group: "Anywhere", keys: GLOBAL_TIMER_KEY, text: "Start / stop from any app (system-wide)" },
  { group: "Anywhere", keys: "?", text: "This cheatsheet" },
  {
    group: "Navigate",
    keys: VIEW_KEYS,
    text: "Timer · Timeline · Projects · Reports · Activity · Invoices · Team · Settings",
  },
  { group: "Timeline", keys: "Drag empty space", text: "Create an entry" },
  { group: "Timeline", keys: "Drag a block / its edge", text: "Move / resize" },
  { group: "Timeline", keys: "+ / −", text: "Zoom" },
];

export function shortcutGroups(rows: ShortcutRow[] = SHORTCUTS): { title: string; rows: ShortcutRow[] }[] {
  const groups: { title: string; rows: ShortcutRow[] }[] = [];
  for (const r of rows) {
    const last = groups[groups.length - 1];
    if (last && last.title === r.group) last.rows.push(r);
    else groups.push({ title: r.group, rows: [r] });
  }
  return groups;
}

// Each piece of a key text between spaces is its own key cap.
export const keyCaps = (keys: string): string[] => keys.split(" ").filter((k) => k !== "");
