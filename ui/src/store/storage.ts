// The page's local storage, as every "brindlecove." key uses it: a read that
// fails reads as nothing, a write that fails is ignored.
export function readStored(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(key: string, text: string): void {
  try {
    globalThis.localStorage?.setItem(key, text);
  } catch {
    // Preferences then last only as long as the page.
  }
}
