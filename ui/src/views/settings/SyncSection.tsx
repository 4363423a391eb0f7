// Folder sync: choose the folder, sync by hand with the passphrase, switch
// the background sync. The passphrase lives only in this component's state:
// gone when the view is left, emptied by "Turn off", never stored or logged.
import { useCallback, useEffect, useState } from "react";
import * as api from "../../api/commands";
import { openDialog } from "../../api/shell";
import type { SyncInfo } from "../../api/types";
import { errorText } from "../../bridge";
import { Icon } from "../../design/Icon";
import { useStore } from "../../store/store";
import { showFailure, showToast } from "../../store/toasts";
import { switchAnswer, SYNC_INFO, syncInfo } from "../../store/viewLoads";
import { CheckField } from "./CheckField";
import { syncedToastText, syncStatusText } from "./rules";
import { onBackupRestored } from "../../backup-dialog/restored";

export function SyncSection() {
  const [info, setInfo] = useState<SyncInfo | null>(() => switchAnswer<SyncInfo>(SYNC_INFO) ?? null);
  const [passphrase, setPassphrase] = useState("");
  const [syncing, setSyncing] = useState(false);

  const reload = useCallback(async (first = false) => {
    try {
      setInfo(await (first ? syncInfo() : api.getSyncInfo()));
    } catch {
      // The section then offers to choose a folder.
    }
  }, []);

  useEffect(() => {
    void reload(true);
  }, [reload]);

  // A restore removes the sync folder and makes a new device id.
  useEffect(() => onBackupRestored(() => void reload()), [reload]);

  const chooseFolder = async () => {
    try {
      const folder = await openDialog({ directory: true });
      if (!folder) return;
      await api.setSyncFolder(folder);
      await reload();
    } catch (e) {
      // Shown as it is stored: the section re-reads nothing on failure.
      showFailure(e);
    }
  };

  const syncNow = async () => {
    if (passphrase === "") {
      showToast("error", "Enter your sync passphrase.");
      return;
    }
    setSyncing(true);
    try {
      const result = await api.syncNow(passphrase);
      await useStore.getState().init();
      await reload();
      showToast("success", syncedToastText(result.merged_files));
    } catch (e) {
      showToast("error", "Sync failed: " + errorText(e));
    } finally {
      setSyncing(false);
    }
  };

  const setAuto = async (enabled: boolean) => {
    try {
      await api.setAutoSync(enabled, passphrase);
      await reload();
    } catch (e) {
      showFailure(e);
    }
  };

  const turnOff = async () => {
    try {
      await api.setAutoSync(false, "");
      await api.setSyncFolder("");
      setPassphrase("");
      await reload();
    } catch (e) {
      // The rest is skipped; the section shows what is stored.
      showFailure(e);
    }
  };

  return (
    <section className="report-block">
      <h2 className="section-title">Sync across devices</h2>
      <p className="sub muted">
        Sync your projects, time, and rules through a folder you control (Dropbox, WebDAV). Encrypted
        end-to-end with your passphrase — the cloud only ever holds ciphertext, and we never see your
        data. Add the same folder + passphrase on another computer and changes merge automatically.
      </p>
      {!info || !info.folder ? (
        <button className="btn primary" onClick={() => void chooseFolder()}>
          <Icon name="download" size={15} /> Choose sync folder…
        </button>
      ) : (
        <>
          <div className="field">
            <span>Sync folder</span>
            <span className="pattern-chip">{info.folder}</span>
          </div>
          <label className="field">
            <span>Sync passphrase</span>
            <input
              type="password"
              value={passphrase}
              placeholder="Your encryption passphrase"
              autoComplete="off"
              onChange={(e) => setPassphrase(e.target.value)}
            />
          </label>
          <div className="settings-actions">
            <button className="btn primary" disabled={syncing} onClick={() => void syncNow()}>
              {syncing ? "Syncing…" : "Sync now"}
            </button>
            <button className="btn ghost" onClick={() => void chooseFolder()}>
              Change folder
            </button>
            <button className="btn ghost" onClick={() => void turnOff()}>
              Turn off
            </button>
          </div>
          <CheckField checked={info.auto} change={(on) => void setAuto(on)}>
            Sync automatically in the background
            {!info.auto && !info.has_pass ? " (enter your passphrase above first)" : ""}
          </CheckField>
          <div className="sync-status muted">{syncStatusText(info)}</div>
        </>
      )}
    </section>
  );
}
