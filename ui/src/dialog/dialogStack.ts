// The open dialogs, newest last, and what the keyboard does to them: Escape
// closes the newest one only, Tab stays inside it, and the element that had
// the focus before a dialog opened gets it back when the dialog goes.

export interface OpenDialog {
  close(): void;
}

const open: OpenDialog[] = [];

export function pushDialog(d: OpenDialog): void {
  open.push(d);
}

export function removeDialog(d: OpenDialog): void {
  const i = open.lastIndexOf(d);
  if (i >= 0) open.splice(i, 1);
}

export function topDialog(): OpenDialog | null {
  return open.length > 0 ? open[open.length - 1] : null;
}

export interface KeyLike {
  key: string;
  defaultPrevented: boolean;
  isComposing?: boolean;
  altKey?: boolean;
  ctrlKey?: boolean;
  metaKey?: boolean;
  shiftKey?: boolean;
}

// Escape that closes a dialog: not one a control inside it has taken (a
// palette's own handler, an input method's composition), not a chord.
export function closesDialog(e: KeyLike): boolean {
  return (
    e.key === "Escape" &&
    !e.defaultPrevented &&
    !e.isComposing &&
    !e.altKey &&
    !e.ctrlKey &&
    !e.metaKey &&
    !e.shiftKey
  );
}

// Where Tab goes inside a dialog whose focusable elements are `count` long:
// the index to focus instead, or null to let the page move on as usual.
// `at` is the index of the focused element in that list, -1 when the focus
// is outside it.
export function tabTarget(count: number, at: number, backwards: boolean): number | null {
  if (count === 0) return null;
  if (at < 0) return backwards ? count - 1 : 0;
  if (!backwards && at === count - 1) return 0;
  if (backwards && at === 0) return count - 1;
  return null;
}

const FOCUSABLE =
  'a[href], button, input, select, textarea, [tabindex]:not([tabindex="-1"])';

export function focusableIn(root: Element): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => !(el as HTMLButtonElement).disabled && el.getAttribute("type") !== "hidden" && el.tabIndex >= 0,
  );
}

// The element to give the focus back to: what had it when the dialog was
// asked for, unless that was the page itself.
export function openerOf(doc: Document): HTMLElement | null {
  const el = doc.activeElement;
  if (!el || el === doc.body || el === doc.documentElement) return null;
  return el as HTMLElement;
}

// Gives the focus back, unless the opener is gone from the page or cannot
// take it any more, or the focus already went somewhere on purpose.
export function returnFocus(opener: HTMLElement | null, doc: Document): void {
  if (!opener || !opener.isConnected || (opener as HTMLButtonElement).disabled) return;
  const now = doc.activeElement;
  if (now && now !== doc.body && now !== doc.documentElement && now.isConnected) return;
  opener.focus();
}
