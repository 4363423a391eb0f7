// The encrypted one-off backup: export or restore, each through the backup dialog.
import { useState } from "react";
import { BackupDialog } from "../../backup-dialog/BackupDialog";
import type { BackupMode } from "../../backup-dialog/validate";
import { Icon } from "../../design/Icon";

export function BackupSection() {
  const [mode, setMode] = useState<BackupMode | null>(null);
  return (
    <section className="report-block">
      <h2 className="section-title">Backup</h2>
      <p className="sub muted">
        A one-off encrypted snapshot of everything — projects, time, activity, and rules. Only your
        passphrase can open it; we never see your data and cannot recover a lost passphrase. (For
        continuous multi-device sync, use "Sync across devices" above.)
      </p>
      <div className="settings-actions">
        <button className="btn ghost" onClick={() => setMode("export")}>
          <Icon name="download" size={15} /> Export backup
        </button>
        <button className="btn ghost" onClick={() => setMode("restore")}>
          <Icon name="resume" size={15} /> Restore backup
        </button>
      </div>
      {mode !== null && <BackupDialog mode={mode} onClose={() => setMode(null)} />}
    </section>
  );
}
