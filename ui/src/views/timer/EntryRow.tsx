// One entry of a day group: project colour, description and project, time
// range, duration (live while running), resume and delete.
import { memo } from "react";
import type { TimeEntry } from "../../api/types";
import { isActivateKey } from "../../dialog/activateKey";
import { IconButton } from "../../design/IconButton";
import { elapsedSeconds } from "../../format/dates";
import { formatDuration, formatTimeRange } from "../../format/format";
import { useStore } from "../../store/store";
import { showFailure } from "../../store/toasts";
import { useNow } from "../../clock/useClock";
import { projectColor } from "../../design/projectColor";

// A row draws again only when its entry or project changes: a start or stop
// changes one row of the list, not all of them.
export const EntryRow = memo(function EntryRow({ entry, onOpen }: { entry: TimeEntry; onOpen: (entry: TimeEntry) => void }) {
  const project = useStore((s) => s.projectById(entry.project_id));
  const isRunning = entry.end == null;
  // The live duration shows minutes: a row redraws once a minute.
  const duration = (now: number) => formatDuration(elapsedSeconds(entry, now));
  const now = useNow(isRunning, duration);
  const tags = entry.tags ? entry.tags.split(",") : [];
  return (
    <div
      className={isRunning ? "entry-row running" : "entry-row"}
      tabIndex={0}
      aria-label={`${entry.description || "No description"}, ${formatTimeRange(entry)}`}
      onKeyDown={(e) => {
        if (!isActivateKey(e)) return;
        e.preventDefault();
        onOpen(entry);
      }}
    >
      <span className="entry-dot" style={{ background: project ? projectColor(project.color) : "var(--border)" }} />
      <div className="entry-main" onClick={() => onOpen(entry)}>
        <div className="entry-desc">
          {entry.description ? entry.description : <span className="muted">No description</span>}
          {!entry.billable && (
            <span className="nb-chip" title="Not billable">
              non-billable
            </span>
          )}
        </div>
        <div className="entry-project muted">
          {project ? (project.client ? `${project.client} · ${project.name}` : project.name) : "No project"}
          {tags.map((tag, i) => (
            <span key={i} className="tag-chip">
              #{tag}
            </span>
          ))}
        </div>
      </div>
      <span className="entry-range muted">{formatTimeRange(entry)}</span>
      <span className="entry-dur">{duration(now)}</span>
      <div className="entry-actions">
        {!isRunning && (
          <IconButton
            icon="resume"
            label="Resume"
            onClick={() => useStore.getState().startTimer(entry.project_id, entry.description).catch(showFailure)}
          />
        )}
        <IconButton
          icon="trash"
          label="Delete"
          danger
          onClick={() => useStore.getState().deleteEntry(entry.id).catch(showFailure)}
        />
      </div>
    </div>
  );
});
