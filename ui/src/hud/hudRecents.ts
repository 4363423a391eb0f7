// "Jump back in": the four most recent distinct pairs of project and
// description among the finished entries loaded, leaving out the work that
// runs now.

export interface HudEntry {
  project_id: string | null;
  description: string;
  end: string | null;
}

export interface HudRecent<P> {
  key: string;
  project: P | null;
  description: string;
}

const MAX_RECENTS = 4;

export function hudRecents<P extends { id: string }>(
  entries: readonly HudEntry[],
  running: HudEntry | null,
  projects: readonly P[],
): HudRecent<P>[] {
  const out: HudRecent<P>[] = [];
  const taken = new Set<string>();
  for (const entry of entries) {
    if (out.length >= MAX_RECENTS) break;
    if (entry.end == null) continue;
    const key = `${entry.project_id ?? ""}|${entry.description}`;
    if (taken.has(key)) continue;
    if (running && running.project_id === entry.project_id && running.description === entry.description) continue;
    taken.add(key);
    const project = entry.project_id ? (projects.find((p) => p.id === entry.project_id) ?? null) : null;
    out.push({ key, project, description: entry.description });
  }
  return out;
}
