import { useEffect, useState } from "react";
import { useLatest } from "../async/latest";
import { appVersion } from "../api/shell";
import { Icon } from "../design/Icon";
import { useStore } from "../store/store";
import { VIEWS } from "./views";

export function Sidebar() {
  const view = useStore((s) => s.view);
  const setView = useStore((s) => s.setView);
  // undefined while asked for; null when the shell could not say.
  const [version, setVersion] = useState<string | null | undefined>(undefined);
  const beginVersion = useLatest();

  useEffect(() => {
    const live = beginVersion();
    appVersion().then(
      (v) => live() && setVersion(v),
      () => live() && setVersion(null),
    );
  }, [beginVersion]);

  return (
    <aside className="sidebar">
      <div className="brand" data-drag-region>
        <div className="brand-mark" data-drag-region>
          <Icon name="timer" size={19} strokeWidth={2} />
        </div>
        <span className="brand-name" data-drag-region>
          Brindlecove
        </span>
      </div>
      <nav className="nav">
        {VIEWS.map((v) => (
          <button
            key={v.id}
            className={v.id === view ? "nav-item active" : "nav-item"}
            aria-current={v.id === view ? "page" : undefined}
            onClick={() => setView(v.id)}
          >
            <span className="nav-icon">
              <Icon name={v.icon} size={18} />
            </span>
            {v.label}
          </button>
        ))}
      </nav>
      <div className="sidebar-footer">
        <span className="privacy-badge">
          <span className="dot" />
          Local only
        </span>
        <p className="privacy-note">
          Every entry stays on this device. No cloud, no account, no tracking.
        </p>
        {version === undefined && <span className="version-note" aria-hidden="true">{"\u00a0"}</span>}
        {typeof version === "string" && <span className="version-note">{"v" + version}</span>}
      </div>
    </aside>
  );
}
