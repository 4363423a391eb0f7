// The palette's quick-add row: the entry the typed line would add.
import type { Project } from "../api/types";
import { Icon } from "../design/Icon";
import { formatDuration, UNREADABLE } from "../format/format";
import type { QuickAddResult } from "./parseQuickAdd";

let slotFormat: Intl.DateTimeFormat | null = null;
// "Tue 2:00 PM" in the user's locale.
export function formatSlot(d: Date): string {
  slotFormat ??= new Intl.DateTimeFormat(undefined, { weekday: "short", hour: "numeric", minute: "2-digit" });
  return Number.isNaN(d.getTime()) ? UNREADABLE : slotFormat.format(d);
}

export function quickAddSeconds(parsed: QuickAddResult<Project>): number {
  return Math.max(0, Math.round((parsed.end.getTime() - parsed.start.getTime()) / 1000));
}

export function QuickAddRow({ parsed }: { parsed: QuickAddResult<Project> }) {
  const { project } = parsed;
  const title = parsed.description || project?.name || "no description";
  const projectText = project ? (project.client ? `${project.client} · ${project.name}` : project.name) : "No project";
  const tags = parsed.tags ? parsed.tags.split(",") : [];
  return (
    <>
      <span className="pal-ico add">
        <Icon name="plus" size={15} />
      </span>
      <span className="pal-text">
        <span className="pal-label">
          Add entry — {title}
          {tags.map((tag, i) => (
            <span key={i} className="tag-chip">
              #{tag}
            </span>
          ))}
        </span>
        <span className="pal-sub">
          {projectText} · {formatSlot(parsed.start)} – {formatSlot(parsed.end)} · {formatDuration(quickAddSeconds(parsed))}
        </span>
      </span>
      <kbd className="kbd">↵</kbd>
    </>
  );
}
