// Writes an encrypted backup of all data to a chosen file, or replaces all
// data with such a file. The passphrase lives only in this component.
import { useRef, useState } from "react";
import { exportBackup, importBackup } from "../api/commands";
import { openDialog, saveDialog } from "../api/shell";
import { useLatest } from "../async/latest";
import { errorText } from "../bridge";
import { Modal } from "../dialog/Modal";
import { useStore } from "../store/store";
import { showToast } from "../store/toasts";
import { notifyBackupRestored } from "./restored";
import { modeOf, passphraseError } from "./validate";
import "./backup-dialog.css";

const FILTERS = [{ name: "Brindlecove backup", extensions: ["bcbackup"] }];
export const BACKUP_FILE_NAME = "brindlecove-backup.bcbackup";

export interface BackupDialogProps {
  // "export"; any other value restores.
  mode: string;
  onClose(): void;
}

export function BackupDialog({ mode: modeProp, onClose }: BackupDialogProps) {
  const mode = modeOf(modeProp);
  const [passphrase, setPassphrase] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const first = useRef<HTMLInputElement>(null);
  const latest = useLatest();

  async function run() {
    if (busy) return;
    setError(null);
    const invalid = passphraseError(mode, passphrase, confirmation);
    if (invalid) {
      setError(invalid);
      return;
    }
    setBusy(true);
    const shown = latest();
    try {
      if (mode === "export") {
        const path = await saveDialog({ defaultPath: BACKUP_FILE_NAME, filters: FILTERS });
        if (path === null) {
          if (shown()) setBusy(false);
          return;
        }
        await exportBackup(path, passphrase);
        showToast("success", "Encrypted backup saved.");
      } else {
        const path = await openDialog({ filters: FILTERS });
        if (typeof path !== "string") {
          if (shown()) setBusy(false);
          return;
        }
        await importBackup(path, passphrase);
        await useStore.getState().init();
        notifyBackupRestored();
        showToast("success", "Backup restored.");
      }
      if (shown()) onClose();
    } catch (e) {
      if (!shown()) return;
      setError(errorText(e));
      setBusy(false);
    }
  }

  const exporting = mode === "export";
  return (
    <Modal className="modal backup-modal" labelledBy="backup-title" onClose={onClose} initialFocus={first}>
      <h2 id="backup-title">{exporting ? "Export encrypted backup" : "Restore from backup"}</h2>
      <p className="sub muted">
        {exporting
          ? "Your data is encrypted with this passphrase. Keep it safe — it cannot be recovered, and it's the only way to open this file."
          : "This replaces all current data on this device with the backup's contents."}
      </p>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          void run();
        }}
      >
        <label className="field">
          <span>Passphrase</span>
          <input
            ref={first}
            type="password"
            autoComplete={exporting ? "new-password" : "current-password"}
            value={passphrase}
            onChange={(e) => setPassphrase(e.target.value)}
          />
        </label>
        {exporting && (
          <label className="field">
            <span>Confirm passphrase</span>
            <input
              type="password"
              autoComplete="new-password"
              value={confirmation}
              onChange={(e) => setConfirmation(e.target.value)}
            />
          </label>
        )}
        {error && <div className="form-error">{error}</div>}
        <div className="modal-actions">
          <span className="spacer" />
          <button type="button" className="btn ghost" disabled={busy} onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn primary" disabled={busy}>
            {busy ? "Working…" : exporting ? "Choose location & export" : "Choose file & restore"}
          </button>
        </div>
      </form>
    </Modal>
  );
}
