// Tells whoever shows sync settings that a restore replaced them: it removes
// the sync folder and makes a new device id.
type Listener = () => void;
const listeners = new Set<Listener>();

export function onBackupRestored(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function notifyBackupRestored(): void {
  for (const l of [...listeners]) {
    try {
      l();
    } catch {
      // one listener's fault is its own
    }
  }
}
