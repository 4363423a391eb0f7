// Makes an assignment rule from one activity segment: its site or its app
// goes to a chosen project.
import { useState } from "react";
import type { MatchType } from "../../api/types";
import { errorText } from "../../bridge";
import { useLatest } from "../../async/latest";
import { Modal } from "../../dialog/Modal";
import { ProjectSelect } from "../../entry-editor/ProjectSelect";
import { isReloadFailed } from "../../store/afterWrite";
import { useStore } from "../../store/store";
import { showToast } from "../../store/toasts";
import "./activity.css";

export interface RuleDialogProps {
  app: string;
  detail?: string | null;
  onClose: () => void;
}

export function RuleDialog({ app, detail, onClose }: RuleDialogProps) {
  const site = detail ? detail : null;
  const [matchType, setMatchType] = useState<MatchType>(site !== null ? "domain" : "app");
  const [projectId, setProjectId] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const latest = useLatest();

  async function save() {
    if (saving) return;
    if (!projectId) {
      setError("Pick a project.");
      return;
    }
    setError(null);
    setSaving(true);
    const shown = latest();
    const pattern = matchType === "domain" ? (site ?? "") : app;
    try {
      await useStore.getState().createRule(matchType, pattern, projectId);
      if (shown()) onClose();
    } catch (e) {
      if (!shown()) return;
      if (isReloadFailed(e)) {
        showToast("error", e.message);
        onClose();
        return;
      }
      setError(errorText(e));
      setSaving(false);
    }
  }

  return (
    <Modal className="modal rule-modal" label="Auto-assign rule" onClose={onClose}>
      <h2>Auto-assign rule</h2>
      <p className="sub muted">
        Time spent here will be suggested against this project when you draft a timesheet from your activity.
      </p>
      {site !== null ? (
        <div className="field">
          <span>Match</span>
          <div className="seg-toggle">
            <button
              type="button"
              className={matchType === "domain" ? "seg active" : "seg"}
              aria-pressed={matchType === "domain"}
              onClick={() => setMatchType("domain")}
            >
              {`Site · ${site}`}
            </button>
            <button
              type="button"
              className={matchType === "app" ? "seg active" : "seg"}
              aria-pressed={matchType === "app"}
              onClick={() => setMatchType("app")}
            >
              {`App · ${app}`}
            </button>
          </div>
        </div>
      ) : (
        <div className="field">
          <span>When this app is active</span>
          <span className="pattern-chip">{app}</span>
        </div>
      )}
      <div className="field">
        <span>Assign to project</span>
        <ProjectSelect value={projectId} onChange={setProjectId} includeArchived />
      </div>
      {error && <div className="form-error">{error}</div>}
      <div className="modal-actions">
        <span className="spacer" />
        <button type="button" className="btn ghost" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="btn primary" onClick={save} disabled={saving}>
          Save rule
        </button>
      </div>
    </Modal>
  );
}
