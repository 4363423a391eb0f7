import { useEffect, useState } from "react";
import { Icon } from "../design/Icon";
import { dismissToast, subscribeToasts, type Toast } from "../store/toasts";

const ICON = { error: "close", success: "shield" } as Record<string, string>;

export function Toaster() {
  const [toasts, setToasts] = useState<Toast[]>([]);
  useEffect(() => subscribeToasts(setToasts), []);
  if (toasts.length === 0) return null;
  return (
    <div className="toaster">
      {toasts.map((t) => {
        const error = t.kind === "error";
        return (
          <div
            key={t.id}
            className={`toast ${t.kind}`}
            role={error ? "alert" : "status"}
            aria-live={error ? "assertive" : "polite"}
          >
            <span className="toast-icon">
              <Icon name={ICON[t.kind] ?? "timer"} size={14} />
            </span>
            <span className="toast-text">{t.text}</span>
            <button className="toast-close" aria-label="Dismiss" onClick={() => dismissToast(t.id)}>
              <Icon name="close" size={12} />
            </button>
          </div>
        );
      })}
    </div>
  );
}
