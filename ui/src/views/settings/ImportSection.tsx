// Imports from other trackers (CSV) and calendars (.ics).
import * as api from "../../api/commands";
import { confirmDialog, openDialog } from "../../api/shell";
import { errorText } from "../../bridge";
import { Icon } from "../../design/Icon";
import { useStore } from "../../store/store";
import { showToast } from "../../store/toasts";
import { importConfirmText, importFilter, importToastText, type ImportKind } from "./rules";

export async function runImport(kind: ImportKind): Promise<void> {
  try {
    const path = await openDialog({ filters: [importFilter(kind)] });
    if (!path) return;
    if (!(await confirmDialog(importConfirmText(kind)))) return;
    const result = kind === "csv" ? await api.importCsv(path) : await api.importIcs(path);
    await useStore.getState().init();
    showToast("success", importToastText(result));
  } catch (e) {
    showToast("error", "Import failed: " + errorText(e));
  }
}

export function ImportSection() {
  return (
    <section className="report-block">
      <h2 className="section-title">Import data</h2>
      <p className="sub muted">
        Bring your history in from another tracker. CSV works with Toggl, Clockify, and Harvest exports
        (and generic CSVs); or import a calendar <code>.ics</code> to turn events into entries. Everything
        stays on this device.
      </p>
      <div className="settings-actions">
        <button className="btn ghost" onClick={() => void runImport("csv")}>
          <Icon name="download" size={15} /> Import CSV
        </button>
        <button className="btn ghost" onClick={() => void runImport("ics")}>
          <Icon name="download" size={15} /> Import calendar (.ics)
        </button>
      </div>
    </section>
  );
}
