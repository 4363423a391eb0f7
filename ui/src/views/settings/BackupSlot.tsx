// PLACEHOLDER until the backup dialog is merged: replace this file's body
// with the real dialog, whose props are the same ({mode, onClose}):
//   export { BackupDialog as BackupSlot } from "../../backup-dialog";
// It takes the mode the settings view opened it in and closes through onClose.
export type BackupMode = "export" | "restore";

export function BackupSlot({ mode, onClose }: { mode: BackupMode; onClose: () => void }) {
  return (
    <div className="modal-overlay" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div className="modal" role="dialog" aria-label="Backup">
        <div className="modal-head">
          <h2>{mode === "export" ? "Export backup" : "Restore backup"}</h2>
        </div>
        <button className="btn ghost" onClick={onClose}>
          Close
        </button>
      </div>
    </div>
  );
}
