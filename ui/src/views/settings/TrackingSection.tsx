// Automatic activity tracking and its browser-domain detail, switched in the shell.
import { useStore } from "../../store/store";
import { showFailure } from "../../store/toasts";
import { CheckField } from "./CheckField";

export function TrackingSection() {
  const autoTracking = useStore((s) => s.autoTracking);
  const browserDetail = useStore((s) => s.browserDetail);
  return (
    <section className="report-block">
      <h2 className="section-title">Automatic activity tracking</h2>
      <p className="sub muted">
        Records only which application is in front, sampled on-device, so time you forgot to track isn't
        lost. No window titles, no content, no screenshots, nothing uploaded. See it in the Activity tab.
        Off by default.
      </p>
      <CheckField checked={autoTracking} change={(on) => useStore.getState().setAutoTracking(on).catch(showFailure)}>
        Automatically record foreground app usage
      </CheckField>
      <CheckField
        checked={browserDetail}
        disabled={!autoTracking && !browserDetail}
        change={(on) => useStore.getState().setBrowserDetail(on).catch(showFailure)}
      >
        Also record the active browser tab's <b>domain</b> (Safari, Chrome, Brave, Edge, Arc)
      </CheckField>
      <p className="settings-note muted">
        Domain only, e.g. <code>github.com</code> — never the full URL, page title, or content. Requires
        automatic tracking to be on.
      </p>
    </section>
  );
}
