// Exports the user's own finished entries of a period as a team timesheet.
import { useRef, useState } from "react";
import { exportTeamTimesheet } from "../../api/commands";
import { saveDialog } from "../../api/shell";
import { useLatest } from "../../async/latest";
import { errorText } from "../../bridge";
import { Modal } from "../../dialog/Modal";
import { useStore } from "../../store/store";
import { showToast } from "../../store/toasts";
import { currentMonthKeys, PERIOD_LABELS, periodBounds, type PeriodKey } from "../invoices/period";
import { suggestedFileName } from "./summary";

export const TEAM_FILTERS = [{ name: "Team timesheet", extensions: ["bcteam"] }];

export function TeamExportDialog({ onClose }: { onClose(): void }) {
  const [name, setName] = useState(() => useStore.getState().settings.businessName);
  const [period, setPeriod] = useState<PeriodKey>("month");
  const [days, setDays] = useState(() => currentMonthKeys(new Date()));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const first = useRef<HTMLInputElement>(null);
  const latest = useLatest();

  async function run() {
    if (busy) return;
    setError(null);
    if (name.trim() === "") {
      setError("Enter your name.");
      return;
    }
    const shown = latest();
    try {
      const bounds = periodBounds(period, days.from, days.to, new Date());
      const path = await saveDialog({ defaultPath: suggestedFileName(name), filters: TEAM_FILTERS });
      if (path === null) return;
      setBusy(true);
      // An emptied custom day fails here, after the path was chosen.
      const from = bounds.from.toISOString();
      const to = bounds.to.toISOString();
      await exportTeamTimesheet(path, name, from, to);
      showToast("success", "Approved timesheet exported — send the file to your team lead.");
      if (shown()) onClose();
    } catch (e) {
      if (!shown()) return;
      setError(errorText(e));
      setBusy(false);
    }
  }

  return (
    <Modal className="modal team-modal" labelledBy="team-export-title" onClose={onClose} initialFocus={first}>
      <h2 id="team-export-title">Export approved timesheet</h2>
      <p className="sub muted">
        Shares only your completed time entries (project, description, hours) for the period — never
        activity, window titles, or screenshots.
      </p>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          void run();
        }}
      >
        <label className="field">
          <span>Your name</span>
          <input
            ref={first}
            type="text"
            value={name}
            placeholder="e.g. Maya Okafor"
            onChange={(e) => setName(e.target.value)}
          />
        </label>
        <label className="field">
          <span>Period</span>
          <select value={period} onChange={(e) => setPeriod(e.target.value as PeriodKey)}>
            {(Object.keys(PERIOD_LABELS) as PeriodKey[]).map((k) => (
              <option key={k} value={k}>
                {PERIOD_LABELS[k]}
              </option>
            ))}
          </select>
        </label>
        {period === "custom" && (
          <div className="field-row">
            <label className="field">
              <span>From</span>
              <input type="date" value={days.from} onChange={(e) => setDays({ ...days, from: e.target.value })} />
            </label>
            <label className="field">
              <span>To</span>
              <input type="date" value={days.to} onChange={(e) => setDays({ ...days, to: e.target.value })} />
            </label>
          </div>
        )}
        {error && <div className="form-error">{error}</div>}
        <div className="modal-actions">
          <span className="spacer" />
          <button type="button" className="btn ghost" disabled={busy} onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn primary" disabled={busy}>
            Export timesheet
          </button>
        </div>
      </form>
    </Modal>
  );
}
