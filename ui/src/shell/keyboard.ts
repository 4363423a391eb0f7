// What a key press in the main window does. Command on macOS reads as
// Control here (either counts), Option as Alt.
import { focusableIn, tabTarget } from "../dialog/dialogStack";
import { VIEW_IDS, type ViewId } from "../store/store";

export interface KeyPress {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  target: EventTarget | null;
}

export interface KeyContext {
  quickAdd: boolean;
  modalOpen: boolean;
}

export type KeyAction =
  | { kind: "none" }
  | { kind: "swallow" }
  | { kind: "quickAdd"; open: boolean }
  | { kind: "view"; view: ViewId }
  | { kind: "toggleTimer" }
  | { kind: "cheatsheet" };

export function isTyping(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).tagName !== "string") return false;
  const el = target as HTMLElement;
  const tag = el.tagName.toLowerCase();
  return (
    tag === "input" ||
    tag === "textarea" ||
    tag === "select" ||
    el.isContentEditable === true ||
    el.getAttribute?.("contenteditable") === "true" ||
    el.getAttribute?.("contenteditable") === ""
  );
}

export function isModalOpen(doc: Document = document): boolean {
  return doc.querySelector(".modal-overlay") !== null;
}

// The action of a key press; "none" lets the page handle the key as usual,
// every other action suppresses the default ("swallow" and nothing more).
export function decideKey(e: KeyPress, ctx: KeyContext): KeyAction {
  const command = e.metaKey || e.ctrlKey;
  if (command && e.key.toLowerCase() === "k") {
    if (ctx.quickAdd) return { kind: "quickAdd", open: false };
    return ctx.modalOpen ? { kind: "swallow" } : { kind: "quickAdd", open: true };
  }
  if (command && !e.altKey && e.key.length === 1 && e.key >= "1" && e.key <= "8") {
    return { kind: "view", view: VIEW_IDS[Number(e.key) - 1] };
  }
  if (isTyping(e.target) || ctx.modalOpen || command || e.altKey) return { kind: "none" };
  if (e.key === "s" || e.key === "S") return { kind: "toggleTimer" };
  if (e.key === "?") return { kind: "cheatsheet" };
  return { kind: "none" };
}

// Shown on the page: a control inside a hidden block takes no focus.
const shown = (el: HTMLElement) => (typeof el.checkVisibility === "function" ? el.checkVisibility({ visibilityProperty: true }) : true);

/**
 * Tab past the window's last control comes back to its first (and Shift+Tab
 * before the first to the last) instead of leaving the page, where the
 * focus would be nowhere visible. Dialogs keep Tab inside themselves.
 */
export function wrapTab(e: KeyboardEvent, doc: Document = document): void {
  if (e.altKey || e.ctrlKey || e.metaKey || isModalOpen(doc)) return;
  const list = focusableIn(doc.body).filter(shown);
  const at = list.indexOf(doc.activeElement as HTMLElement);
  if (at < 0) return;
  const to = tabTarget(list.length, at, e.shiftKey);
  if (to === null) return;
  e.preventDefault();
  list[to].focus();
}
