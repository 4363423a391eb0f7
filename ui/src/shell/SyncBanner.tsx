export function SyncBanner({ text, onDismiss }: { text: string; onDismiss: () => void }) {
  return (
    <div className="sync-banner" role="alert">
      <span className="sync-text">{"Sync: " + text}</span>
      <button aria-label="Dismiss" onClick={onDismiss}>
        ×
      </button>
    </div>
  );
}

// The banner's text for a "sync-error" payload.
export function syncErrorText(payload: unknown): string {
  if (payload === null || payload === undefined || payload === "") return "Background sync failed.";
  return typeof payload === "string" ? payload : String(payload);
}

// The merged-file count of a "synced" payload; missing counts as 0.
export function syncedCount(payload: unknown): number {
  const n = typeof payload === "number" ? payload : Number(payload ?? 0);
  return Number.isFinite(n) ? n : 0;
}
