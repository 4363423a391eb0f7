// A key that opens what a focused row or block stands for, as a click does:
// Enter or Space on the element itself, not on a control inside it, without
// a modifier and not ending an input method's composition.
export interface ActivateKey {
  key: string;
  target: EventTarget | null;
  currentTarget: EventTarget | null;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey?: boolean;
  isComposing?: boolean;
}

export function isActivateKey(e: ActivateKey): boolean {
  if (e.key !== "Enter" && e.key !== " ") return false;
  if (e.target !== e.currentTarget || e.isComposing) return false;
  return !e.altKey && !e.ctrlKey && !e.metaKey;
}
