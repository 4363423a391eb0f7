// Suggested entries from a range of activity, ticked and added in one step;
// unassigned apps and sites can be given a project on the spot.
import { useMemo, useRef, useState } from "react";
import { createEntries } from "../api/commands";
import type { ActivitySegment } from "../api/types";
import { useLatest } from "../async/latest";
import { errorText } from "../bridge";
import { Modal } from "../dialog/Modal";
import { isoAt } from "../format/dates";
import { formatDuration, formatTime, plural } from "../format/format";
import { reloadAfterWrite } from "../store/afterWrite";
import { useStore } from "../store/store";
import { showToast } from "../store/toasts";
import { projectLabel } from "../views/projects/projectLabel";
import { buildDrafts, ROUNDING_CHOICES, unassignedGroups } from "./buildDrafts";
import { draftToNewEntry } from "./newEntries";
import "./draft.css";
import { projectColor } from "../design/projectColor";

export interface DraftTimesheetDialogProps {
  segments: readonly ActivitySegment[];
  fromMs: number;
  toMs: number;
  onClose: () => void;
}

export function DraftTimesheetDialog({ segments, fromMs, toMs, onClose }: DraftTimesheetDialogProps) {
  const rules = useStore((s) => s.rules);
  const projects = useStore((s) => s.projects);
  const [rounding, setRounding] = useState(0);
  const [unticked, setUnticked] = useState<ReadonlySet<string>>(() => new Set());
  const [adding, setAdding] = useState(false);
  const latest = useLatest();

  // The owner hears of the close once, however it comes about (backdrop,
  // Cancel, or the end of an add that was under way).
  const closed = useRef(false);
  const close = () => {
    if (closed.current) return;
    closed.current = true;
    onClose();
  };

  const { drafts, unassignedSec } = useMemo(
    () => buildDrafts(segments, fromMs, toMs, rules, projects, rounding),
    [segments, fromMs, toMs, rules, projects, rounding],
  );
  const groups = useMemo(() => unassignedGroups(segments, fromMs, toMs, rules, projects), [segments, fromMs, toMs, rules, projects]);
  const active = projects.filter((p) => !p.archived);
  const ticked = drafts.filter((d) => !unticked.has(d.id));

  const toggle = (id: string) =>
    setUnticked((prev) => {
      const next = new Set(prev);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  function assign(kind: "app" | "domain", pattern: string, projectId: string) {
    if (!projectId) return;
    useStore
      .getState()
      .createRule(kind, pattern, projectId)
      .catch((e) => showToast("error", `Could not create rule: ${errorText(e)}`));
  }

  async function add() {
    if (adding || ticked.length === 0) return;
    setAdding(true);
    const shown = latest();
    try {
      await createEntries(ticked.map(draftToNewEntry));
    } catch (e) {
      showToast("error", `Could not add entries: ${errorText(e)}`);
      if (shown()) setAdding(false);
      return;
    }
    // Stored: the dialog closes whatever the reload says, so Add cannot store them twice.
    try {
      await reloadAfterWrite(useStore.getState().refreshEntries());
    } catch (e) {
      showToast("error", errorText(e));
    }
    close();
  }

  const n = ticked.length;
  return (
    <Modal className="modal draft-modal" label="Draft timesheet" onClose={close}>
      <h2>Draft timesheet</h2>
      <p className="sub muted">
        Suggested entries from your assigned activity. Review, then add the ones you want. Assign apps/sites below to
        capture unassigned time — drafts fill in as you assign.
      </p>
      <div className="draft-opts">
        <label className="field">
          <span>Round to</span>
          <select value={rounding} onChange={(e) => setRounding(Number(e.target.value))}>
            {ROUNDING_CHOICES.map((c) => (
              <option key={c.minutes} value={c.minutes}>
                {c.label}
              </option>
            ))}
          </select>
        </label>
        {unassignedSec > 0 && <span className="muted draft-unassigned">{`${formatDuration(unassignedSec)} unassigned`}</span>}
      </div>
      <div className="draft-list">
        {drafts.length === 0 ? (
          <div className="empty muted">
            {groups.length > 0
              ? "Nothing drafted yet — assign the apps and sites below to a project and entries will appear here."
              : "No assigned activity to draft for this day."}
          </div>
        ) : (
          // Keyed by position: two drafts can share an id.
          drafts.map((d, i) => (
            <label className="draft-row" key={i}>
              <input type="checkbox" checked={!unticked.has(d.id)} onChange={() => toggle(d.id)} />
              <span className="entry-dot" style={{ background: projectColor(d.project.color) }} />
              <span className="draft-main">
                <span className="draft-proj">{projectLabel(d.project)}</span>
                <span className="draft-desc muted">{d.description}</span>
              </span>
              <span className="entry-range muted">{`${formatTime(isoAt(d.startMs))} – ${formatTime(isoAt(d.endMs))}`}</span>
              <span className="entry-dur">{formatDuration(d.seconds)}</span>
            </label>
          ))
        )}
      </div>
      {groups.length > 0 && (
        <div className="assign-block">
          <div className="assign-title">
            {active.length === 0 ? "Unassigned activity — create a project first (Projects tab)" : "Unassigned activity"}
          </div>
          {groups.map((g) => (
            <div className="assign-row" key={`${g.kind}:${g.pattern}`}>
              <span className="rule-type">{g.kind === "domain" ? "Site" : "App"}</span>
              <span className="assign-name">{g.pattern}</span>
              <span className="assign-dur muted">{formatDuration(Math.floor(g.seconds))}</span>
              <select
                className="input assign-select"
                value=""
                disabled={active.length === 0}
                aria-label={`Assign ${g.pattern} to project`}
                onChange={(e) => assign(g.kind, g.pattern, e.target.value)}
              >
                <option value="" disabled>
                  Assign to project…
                </option>
                {active.map((p) => (
                  <option key={p.id} value={p.id}>
                    {projectLabel(p)}
                  </option>
                ))}
              </select>
            </div>
          ))}
        </div>
      )}
      <div className="modal-actions">
        <span className="spacer" />
        <button type="button" className="btn ghost" onClick={close} disabled={adding}>
          Cancel
        </button>
        <button type="button" className="btn primary" onClick={add} disabled={adding || n === 0}>
          {`Add ${n} ${plural(n, "entry", "entries")}`}
        </button>
      </div>
    </Modal>
  );
}
