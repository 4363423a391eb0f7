// The dialog to add one time entry by hand, or edit or delete an existing
// one. Its state lives only while it is open.
import { useRef, useState, type FormEvent } from "react";
import type { TimeEntry } from "../api/types";
import { useLatest } from "../async/latest";
import { errorText } from "../bridge";
import { Modal } from "../dialog/Modal";
import { isReloadFailed } from "../store/afterWrite";
import { useStore } from "../store/store";
import { showToast } from "../store/toasts";
import { cannotRead, fieldFrom, resolveTimes, type TimeField } from "./entryTimes";
import { ProjectSelect } from "./ProjectSelect";
import "./entry-editor.css";

const CANNOT_READ = "(stored time cannot be read)";

export interface EntryDraft {
  projectId?: string | null;
  description?: string;
  start?: string;
  end?: string;
  tags?: string;
}

export interface EntryEditorProps {
  entry?: TimeEntry | null;
  initial?: EntryDraft | null;
  onClose: () => void;
}

export function EntryEditor({ entry, initial, onClose }: EntryEditorProps) {
  const editing = !!entry;
  const [description, setDescription] = useState(() => (entry ? entry.description : (initial?.description ?? "")));
  const [projectId, setProjectId] = useState<string | null>(() =>
    entry ? entry.project_id : (initial?.projectId ?? null),
  );
  const [start, setStart] = useState<TimeField>(() =>
    entry ? fieldFrom(entry.start) : fieldFrom(initial?.start ?? new Date(), "minute"),
  );
  const [end, setEnd] = useState<TimeField>(() =>
    entry ? fieldFrom(entry.end) : fieldFrom(initial?.end ?? null, "minute"),
  );
  const [billable, setBillable] = useState(() => (entry ? entry.billable : true));
  const [tags, setTags] = useState(() => (entry ? entry.tags : (initial?.tags ?? "")));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  // An answer that arrives after the dialog went away closes nothing.
  const latest = useLatest();
  const first = useRef<HTMLInputElement>(null);

  const finish = async (work: () => Promise<void>) => {
    setSaving(true);
    const shown = latest();
    try {
      await work();
      if (shown()) onClose();
    } catch (e) {
      if (isReloadFailed(e)) {
        showToast("error", e.message);
        if (shown()) onClose();
        return;
      }
      if (!shown()) return;
      setError(errorText(e));
      setSaving(false);
    }
  };

  const save = (e?: FormEvent) => {
    e?.preventDefault();
    if (saving) return;
    setError(null);
    const times = resolveTimes(start, end);
    if (!times.ok) {
      setError(times.error);
      return;
    }
    const s = useStore.getState();
    void finish(() =>
      entry
        ? s.updateEntry(entry.id, projectId, description, times.start, times.end, billable, tags)
        : s.createEntry(projectId, description, times.start, times.end, billable, tags),
    );
  };

  const remove = () => {
    if (!entry) return;
    setError(null);
    void finish(() => useStore.getState().deleteEntry(entry.id));
  };

  // A form, so that Enter in a one-line field saves.
  return (
    <Modal
      className="modal entry-editor"
      label={editing ? "Edit entry" : "Add entry"}
      onSubmit={save}
      onClose={onClose}
      initialFocus={first}
    >
      <h2>{editing ? "Edit entry" : "Add entry"}</h2>
      <label className="field">
        <span>Description</span>
        <input
          type="text"
          value={description}
          placeholder="What did you work on?"
          ref={first}
          onChange={(e) => setDescription(e.target.value)}
        />
      </label>
      <div className="field">
        <span>Project</span>
        <ProjectSelect value={projectId} onChange={setProjectId} includeArchived />
      </div>
      <div className="field-row">
        <label className="field">
          <span>
            Start {cannotRead(start) && <span className="field-hint unreadable">{CANNOT_READ}</span>}
          </span>
          <input
            type="datetime-local"
            value={start.value}
            aria-invalid={cannotRead(start) || undefined}
            onChange={(e) => setStart({ ...start, value: e.target.value })}
          />
        </label>
        <label className="field">
          <span>
            End{" "}
            {cannotRead(end) ? (
              <span className="field-hint unreadable">{CANNOT_READ}</span>
            ) : (
              end.value === "" && <span className="field-hint">(empty = running)</span>
            )}
          </span>
          <input
            type="datetime-local"
            value={end.value}
            aria-invalid={cannotRead(end) || undefined}
            onChange={(e) => setEnd({ ...end, value: e.target.value })}
          />
        </label>
      </div>
      <label className="field">
        <span>Tags (comma-separated)</span>
        <input
          type="text"
          value={tags}
          placeholder="meetings, design, admin"
          onChange={(e) => setTags(e.target.value)}
        />
      </label>
      <label className="field-check">
        <input type="checkbox" checked={billable} onChange={(e) => setBillable(e.target.checked)} />
        <span>Billable — counts toward invoices at the project's rate</span>
      </label>
      {error !== null && <div className="form-error">{error}</div>}
      <div className="modal-actions">
        {editing && (
          <button type="button" className="btn danger ghost" disabled={saving} onClick={remove}>
            Delete
          </button>
        )}
        <span className="spacer" />
        <button type="button" className="btn ghost" disabled={saving} onClick={onClose}>
          Cancel
        </button>
        <button type="submit" className="btn primary" disabled={saving}>
          {saving ? "Saving…" : "Save"}
        </button>
      </div>
    </Modal>
  );
}
