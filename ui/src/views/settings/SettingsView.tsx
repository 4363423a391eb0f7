// Placeholder until the view is built: its head, and the backup section so
// that backups can be made meanwhile.
import { useState } from "react";
import { BackupDialog } from "../../backup-dialog";
import { Icon } from "../../design/Icon";

export function SettingsView() {
  const [backup, setBackup] = useState<"export" | "restore" | null>(null);
  return (
    <section className="view">
      <div className="view-head" data-drag-region>
        <h1>Settings</h1>
      </div>
      <div className="report-block">
        <h3>Backup</h3>
        <div className="head-tools">
          <button type="button" className="btn ghost" onClick={() => setBackup("export")}>
            <Icon name="download" size={15} /> Export backup
          </button>
          <button type="button" className="btn ghost" onClick={() => setBackup("restore")}>
            <Icon name="resume" size={15} /> Restore backup
          </button>
        </div>
      </div>
      {backup && <BackupDialog mode={backup} onClose={() => setBackup(null)} />}
    </section>
  );
}
