// The rows of the command palette for one query: the quick-add row, the
// start/stop action, the jumps to the views and up to five pieces of recent
// work to resume, filtered by the query. What a chosen row does is the
// palette's business; a row here only says what it is.
import { viewKey } from "../format/keys";
import { parseQuickAdd, type QuickAddProject, type QuickAddResult } from "../quick-add/parseQuickAdd";

export interface PaletteProject extends QuickAddProject {
  color: string;
}

export interface PaletteEntry {
  id: string;
  project_id: string | null;
  description: string;
  end: string | null;
}

export type IconName = string;

interface RowBase {
  key: string;
  label: string;
  sub?: string;
  icon: IconName;
  hint?: string;
}

export type PaletteRow<P extends PaletteProject = PaletteProject> =
  | (RowBase & { kind: "add"; parsed: QuickAddResult<P> })
  | (RowBase & { kind: "action"; key: "start" | "stop" })
  | (RowBase & { kind: "view"; view: string })
  | (RowBase & { kind: "resume"; color?: string; projectId: string | null; description: string });

export const VIEW_ROWS: ReadonlyArray<{ view: string; label: string; icon: IconName; hint: string }> = [
  { view: "timer", label: "Timer", icon: "timer", hint: viewKey(1) },
  { view: "timeline", label: "Timeline", icon: "timeline", hint: viewKey(2) },
  { view: "projects", label: "Projects", icon: "projects", hint: viewKey(3) },
  { view: "reports", label: "Reports", icon: "reports", hint: viewKey(4) },
  { view: "activity", label: "Activity", icon: "activity", hint: viewKey(5) },
  { view: "invoices", label: "Invoices", icon: "invoice", hint: viewKey(6) },
  { view: "team", label: "Team", icon: "users", hint: viewKey(7) },
  { view: "settings", label: "Settings", icon: "settings", hint: viewKey(8) },
];

const MAX_RESUME = 5;

export interface PaletteSource<P extends PaletteProject> {
  projects: readonly P[];
  entries: readonly PaletteEntry[];
  running: PaletteEntry | null;
}

export function resumeRows<P extends PaletteProject>(source: PaletteSource<P>): PaletteRow<P>[] {
  const rows: PaletteRow<P>[] = [];
  const seen = new Set<string>();
  for (const entry of source.entries) {
    if (rows.length >= MAX_RESUME) break;
    if (entry.end == null) continue;
    const key = `${entry.project_id ?? ""}|${entry.description}`;
    if (seen.has(key)) continue;
    seen.add(key);
    const project = entry.project_id ? source.projects.find((p) => p.id === entry.project_id) : undefined;
    const label = entry.description || project?.name || "";
    if (!label) continue;
    rows.push({
      kind: "resume",
      key: `resume:${key}`,
      label,
      sub: project ? `resume · ${project.name}` : "resume",
      icon: "resume",
      color: project?.color,
      projectId: entry.project_id,
      description: entry.description,
    });
  }
  return rows;
}

export function paletteRows<P extends PaletteProject>(
  query: string,
  source: PaletteSource<P>,
  now: Date = new Date(),
): PaletteRow<P>[] {
  const rows: PaletteRow<P>[] = [];
  const parsed = parseQuickAdd(query, source.projects, now);
  if (parsed) rows.push({ kind: "add", key: "add", label: "", icon: "plus", hint: "↵", parsed });

  const rest: PaletteRow<P>[] = [
    source.running
      ? {
          kind: "action",
          key: "stop",
          label: "Stop timer",
          sub: source.running.description || "running now",
          icon: "stop",
          hint: "S",
        }
      : { kind: "action", key: "start", label: "Start timer", sub: "blank — describe it later", icon: "play", hint: "S" },
    ...VIEW_ROWS.map(
      (v): PaletteRow<P> => ({ kind: "view", key: `view:${v.view}`, view: v.view, label: `Go to ${v.label}`, icon: v.icon, hint: v.hint }),
    ),
    ...resumeRows(source),
  ];

  const needle = query.trim().toLowerCase();
  for (const row of rest) {
    if (
      needle === "" ||
      row.label.toLowerCase().includes(needle) ||
      (row.sub !== undefined && row.sub.toLowerCase().includes(needle))
    ) {
      rows.push(row);
    }
  }
  return rows;
}

// Keeps the selected index inside a list that may have shrunk.
export function clampSelection(selected: number, length: number): number {
  if (length === 0) return 0;
  return Math.min(Math.max(selected, 0), length - 1);
}
