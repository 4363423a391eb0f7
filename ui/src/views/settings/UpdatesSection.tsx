// A manual update check, answered by the update banner, and the running version.
import { useEffect, useState } from "react";
import { useLatest } from "../../async/latest";
import { showToast } from "../../store/toasts";
import { APP_VERSION, switchAnswer, versionText } from "../../store/viewLoads";

const ignore = () => {};

export function UpdatesSection() {
  const [version, setVersion] = useState<string | null>(() => switchAnswer<string>(APP_VERSION) ?? null);
  const beginVersion = useLatest();

  useEffect(() => {
    const live = beginVersion();
    versionText().then((v) => live() && setVersion(v), ignore);
  }, [beginVersion]);

  const checkUpdates = () => {
    showToast("info", "Checking for updates…");
    window.dispatchEvent(new Event("bc-check-updates"));
  };

  return (
    <section className="report-block">
      <h2 className="section-title">Updates</h2>
      <p className="sub muted">
        Updates are downloaded from Brindlecove's release server and verified against a signing key
        baked into the app before anything is installed. Checking sends no data beyond the request
        itself.
      </p>
      <div className="settings-actions">
        <button className="btn ghost" onClick={checkUpdates}>
          Check for updates
        </button>
        {version !== null && <span className="muted settings-version">{"Brindlecove v" + version}</span>}
      </div>
    </section>
  );
}
