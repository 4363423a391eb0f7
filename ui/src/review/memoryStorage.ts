// An in-memory stand-in for local storage in tests; can be made to fail.
import type { StorageSource } from "./reviewRecord";

export function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  const state = { failReads: false, failWrites: false, failAccess: false };
  const source: StorageSource = () => {
    if (state.failAccess) throw new Error("SecurityError");
    return {
      getItem(k: string) {
        if (state.failReads) throw new Error("read failed");
        return items.has(k) ? items.get(k)! : null;
      },
      setItem(k: string, v: string) {
        if (state.failWrites) throw new Error("QuotaExceededError");
        items.set(k, v);
      },
    };
  };
  return { source, items, state };
}
