// The dialog that creates or edits one project.
import { useRef, useState, type FormEvent } from "react";
import type { Project } from "../../api/types";
import { errorText } from "../../bridge";
import { useLatest } from "../../async/latest";
import { Modal } from "../../dialog/Modal";
import { isReloadFailed } from "../../store/afterWrite";
import { useStore } from "../../store/store";
import { showToast } from "../../store/toasts";
import { DEFAULT_PROJECT_COLOR, PROJECT_COLORS } from "./palette";
import { projectInput } from "./projectForm";
import { projectColor } from "../../design/projectColor";

export interface ProjectEditorProps {
  project?: Project;
  onClose: () => void;
}

export function ProjectEditor({ project, onClose }: ProjectEditorProps) {
  const editing = project !== undefined;
  const [name, setName] = useState(project?.name ?? "");
  const [client, setClient] = useState(project?.client ?? "");
  const [color, setColor] = useState(project ? projectColor(project.color) : DEFAULT_PROJECT_COLOR);
  const [rate, setRate] = useState(project?.hourly_rate != null ? String(project.hourly_rate) : "");
  const [budget, setBudget] = useState(project?.budget_hours != null ? String(project.budget_hours) : "");
  const [period, setPeriod] = useState<"month" | "total">(project?.budget_period === "total" ? "total" : "month");
  const [archived, setArchived] = useState(project?.archived ?? false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const first = useRef<HTMLInputElement>(null);
  const latest = useLatest();

  async function save(e: FormEvent) {
    e.preventDefault();
    if (saving) return;
    setError(null);
    const r = projectInput({ name, client, color, rate, budget, period, archived: editing && archived });
    if (!r.ok) {
      setError(r.error);
      return;
    }
    setSaving(true);
    const shown = latest();
    const s = useStore.getState();
    try {
      if (project) await s.updateProject(project.id, r.input);
      else await s.createProject(r.input);
      if (shown()) onClose();
    } catch (err) {
      if (!shown()) return;
      if (isReloadFailed(err)) {
        showToast("error", err.message);
        onClose();
        return;
      }
      setError(errorText(err));
      setSaving(false);
    }
  }

  return (
    <Modal
      className="modal project-modal"
      label={editing ? "Edit project" : "New project"}
      onSubmit={save}
      onClose={onClose}
      initialFocus={first}
    >
      <h2>{editing ? "Edit project" : "New project"}</h2>
      <label className="field">
        <span>Name</span>
        <input value={name} onChange={(e) => setName(e.target.value)} placeholder="e.g. Website redesign" ref={first} />
      </label>
      <label className="field">
        <span>Client (optional)</span>
        <input value={client} onChange={(e) => setClient(e.target.value)} placeholder="e.g. Vantrell Inc." />
      </label>
      <div className="field">
        <span>Color</span>
        <div className="swatches">
          {PROJECT_COLORS.map((c) => (
            <button
              key={c}
              type="button"
              className={c === color ? "swatch active" : "swatch"}
              style={{ background: c }}
              aria-label={c}
              aria-pressed={c === color}
              title={c}
              onClick={() => setColor(c)}
            />
          ))}
        </div>
      </div>
      <label className="field">
        <span>Hourly rate (optional)</span>
        <input value={rate} onChange={(e) => setRate(e.target.value)} inputMode="decimal" placeholder="e.g. 85" />
      </label>
      <div className="field-row">
        <label className="field">
          <span>Budget in hours (optional)</span>
          <input value={budget} onChange={(e) => setBudget(e.target.value)} inputMode="decimal" placeholder="e.g. 20" />
        </label>
        <label className="field">
          <span>Budget period</span>
          <select
            value={period}
            onChange={(e) => setPeriod(e.target.value === "total" ? "total" : "month")}
            disabled={budget.trim() === ""}
          >
            <option value="month">Per month</option>
            <option value="total">Total</option>
          </select>
        </label>
      </div>
      {editing && (
        <label className="field-check">
          <input type="checkbox" checked={archived} onChange={(e) => setArchived(e.target.checked)} />
          <span>Archived (hidden from the timer)</span>
        </label>
      )}
      {error && <div className="form-error">{error}</div>}
      <div className="modal-actions">
        <span className="spacer" />
        <button type="button" className="btn ghost" onClick={onClose} disabled={saving}>
          Cancel
        </button>
        <button type="submit" className="btn primary" disabled={saving}>
          {saving ? "Saving…" : "Save"}
        </button>
      </div>
    </Modal>
  );
}
