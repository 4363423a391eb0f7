// What automatic tracking recorded for one local day: time per app and the
// segments, each with the project the rules give it.
import { useEffect, useMemo, useState } from "react";
import { useLatest } from "../../async/latest";
import type { ActivitySegment } from "../../api/types";
import { BarList } from "../../charts/BarList";
import { Icon } from "../../design/Icon";
import { IconButton } from "../../design/IconButton";
import { DraftTimesheetDialog } from "../../draft/DraftTimesheetDialog";
import { EntryEditor, type EntryDraft } from "../../entry-editor/EntryEditor";
import { isoAt } from "../../format/dates";
import { dayLabel, formatDuration, formatTime } from "../../format/format";
import { useStore } from "../../store/store";
import { showFailure } from "../../store/toasts";
import { dayActivity, dayActivityKey, switchAnswer } from "../../store/viewLoads";
import { projectLabel } from "../projects/projectLabel";
import { appSummary, clipSegment, shownDay } from "./activityDay";
import { matchProject, segmentDetail } from "./matchProject";
import { RuleDialog } from "./RuleDialog";
import "./activity.css";
import { projectColor } from "../../design/projectColor";

interface Loaded {
  key: string;
  segments: ActivitySegment[];
}

export function ActivityView() {
  const autoTracking = useStore((s) => s.autoTracking);
  const rules = useStore((s) => s.rules);
  const projects = useStore((s) => s.projects);
  const [offset, setOffset] = useState(0);
  const day = useMemo(() => shownDay(offset, new Date()), [offset]);
  // Mounted right after a switch, with the segments the switch asked for.
  const [loaded, setLoaded] = useState<Loaded>(() => {
    const segments = switchAnswer<ActivitySegment[]>(dayActivityKey(day.from, day.to));
    return segments ? { key: day.key, segments } : { key: "", segments: [] };
  });
  const [loading, setLoading] = useState(false);
  const [ruleFor, setRuleFor] = useState<{ app: string; detail: string | null } | null>(null);
  const [entryDraft, setEntryDraft] = useState<EntryDraft | null>(null);
  const [drafting, setDrafting] = useState(false);
  const beginDay = useLatest();

  // One load per shown day. An answer for a day no longer shown is dropped,
  // so quick clicks never put one day's segments under another's label.
  useEffect(() => {
    const current = beginDay();
    // A day already drawn from the switch's answer is not shown loading.
    if (loaded.key !== day.key) setLoading(true);
    dayActivity(day.from, day.to)
      .then(
        (segments) => {
          if (current()) setLoaded((l) => (l.key === day.key && l.segments === segments ? l : { key: day.key, segments }));
        },
        () => {},
      )
      .finally(() => {
        if (current()) setLoading(false);
      });
  }, [day, beginDay]);

  // A failed load keeps the last list, but only under the day it belongs to.
  const segments = loaded.key === day.key ? loaded.segments : [];
  const summary = appSummary(segments, day.from, day.to);
  const s = useStore.getState();

  function addAsEntry(seg: ActivitySegment) {
    const { startMs, endMs } = clipSegment(seg, day.from, day.to);
    const detail = segmentDetail(seg);
    setEntryDraft({
      projectId: matchProject(seg, rules, projects)?.id ?? null,
      description: detail !== null ? `${seg.app} — ${detail}` : seg.app,
      start: isoAt(startMs),
      end: isoAt(endMs),
    });
  }

  return (
    <section className="view activity-view">
      <div className="view-head" data-drag-region>
        <h1>Activity</h1>
        <div className="head-tools">
          <button type="button" className="btn primary" onClick={() => setDrafting(true)}>
            <Icon name="reports" size={15} />
            Draft timesheet
          </button>
          <div className="day-nav">
            <IconButton icon="chevronLeft" label="Previous day" onClick={() => setOffset((o) => o - 1)} />
            <span className="day-nav-label">{dayLabel(day.key)}</span>
            <IconButton
              icon="chevronRight"
              label="Next day"
              disabled={offset >= 0}
              onClick={() => setOffset((o) => Math.min(0, o + 1))}
            />
          </div>
        </div>
      </div>

      {!autoTracking && (
        <div className="act-banner">
          <Icon name="shield" size={22} style={{ color: "var(--accent)" }} />
          <div className="act-banner-text">
            <strong>Automatic tracking is off.</strong> Turn it on to record which app you're in, on-device, so forgotten
            time is never lost. No window titles, no content, nothing uploaded.
          </div>
          <button type="button" className="btn primary" onClick={() => s.setAutoTracking(true).catch(showFailure)}>
            Turn on
          </button>
        </div>
      )}

      <div className="stat-row">
        <div className="stat-card">
          <div className="stat-label">Tracked</div>
          <div className="stat-value">{formatDuration(summary.total)}</div>
          <div className="stat-sub muted">{`across ${summary.rows.length} apps`}</div>
        </div>
        <div className="stat-card">
          <div className="stat-label">Status</div>
          <div className="stat-value status-word">{autoTracking ? "Recording" : "Paused"}</div>
          <div className="stat-sub muted">
            <button type="button" className="linklike" onClick={() => s.setView("settings")}>
              change in Settings
            </button>
          </div>
        </div>
      </div>

      {summary.rows.length > 0 && (
        <div className="report-block">
          <h3 className="section-title">By app</h3>
          <BarList
            max={summary.max}
            rows={summary.rows.map((r) => ({ key: r.app, label: r.app, seconds: r.seconds, value: formatDuration(r.seconds) }))}
          />
        </div>
      )}

      <div className="report-block">
        <h3 className="section-title">Timeline</h3>
        {loading ? (
          <div className="empty muted">Loading…</div>
        ) : segments.length === 0 ? (
          <div className="empty">
            <span className="empty-ico">
              <Icon name="activity" size={24} />
            </span>
            <div className="muted">
              {autoTracking ? "No activity recorded for this day yet." : "Nothing here — automatic tracking is off."}
            </div>
          </div>
        ) : (
          <div className="day-entries">
            {segments.map((seg) => {
              const project = matchProject(seg, rules, projects);
              const detail = segmentDetail(seg);
              const c = clipSegment(seg, day.from, day.to);
              return (
                <div className="entry-row" key={seg.id}>
                  <span className="entry-dot" style={{ background: project ? projectColor(project.color) : "var(--border)" }} />
                  <div className="entry-main">
                    <div className="entry-desc">{detail ?? seg.app}</div>
                    <div className="entry-project muted">
                      {project ? projectLabel(project) : detail !== null ? seg.app : "Unassigned"}
                    </div>
                  </div>
                  <span className="entry-range muted">{`${formatTime(isoAt(c.startMs))} – ${formatTime(isoAt(c.endMs))}`}</span>
                  <span className="entry-dur">{formatDuration(c.seconds)}</span>
                  <div className="entry-actions">
                    <IconButton
                      icon="projects"
                      label="Auto-assign this app/site to a project"
                      onClick={() => setRuleFor({ app: seg.app, detail })}
                    />
                    <IconButton icon="plus" label="Add as time entry" onClick={() => addAsEntry(seg)} />
                  </div>
                </div>
              );
            })}
          </div>
        )}
      </div>

      {ruleFor && <RuleDialog app={ruleFor.app} detail={ruleFor.detail} onClose={() => setRuleFor(null)} />}
      {entryDraft && <EntryEditor initial={entryDraft} onClose={() => setEntryDraft(null)} />}
      {drafting && (
        <DraftTimesheetDialog segments={segments} fromMs={day.from} toMs={day.to} onClose={() => setDrafting(false)} />
      )}
    </section>
  );
}
