// What a dialog needs of its own lifetime: the first field focused when it
// opens, Escape and Tab while it is the newest one open, and the focus back
// where it was once it goes. Dialogs get it through Modal.
import { useEffect, useRef, useState, type RefObject } from "react";
import {
  closesDialog,
  focusableIn,
  openerOf,
  pushDialog,
  removeDialog,
  returnFocus,
  tabTarget,
  topDialog,
  type OpenDialog,
} from "./dialogStack";

// `onClose`: what Escape does (closing without saving); without it Escape
// is left alone. `initialFocus`: the control to focus first, else the
// dialog's first control. Put `overlay` on the dialog's backdrop to keep
// Tab inside.
export function useDialogLife(onClose?: () => void, initialFocus?: RefObject<HTMLElement>) {
  const overlay = useRef<HTMLDivElement>(null);
  const latestClose = useRef(onClose);
  latestClose.current = onClose;
  // Read while the dialog is first drawn: a field's autoFocus moves the
  // focus before any effect runs.
  const [opener] = useState(() => (typeof document === "undefined" ? null : openerOf(document)));

  useEffect(() => {
    const start = initialFocus?.current ?? (overlay.current ? focusableIn(overlay.current)[0] : undefined);
    start?.focus();
    const self: OpenDialog = { close: () => latestClose.current?.() };
    pushDialog(self);
    const onKey = (e: KeyboardEvent) => {
      if (topDialog() !== self) return;
      if (closesDialog(e) && latestClose.current) {
        e.preventDefault();
        latestClose.current();
        return;
      }
      const root = overlay.current;
      if (e.key !== "Tab" || !root || e.altKey || e.ctrlKey || e.metaKey) return;
      const list = focusableIn(root);
      const to = tabTarget(list.length, list.indexOf(document.activeElement as HTMLElement), e.shiftKey);
      if (to === null) return;
      e.preventDefault();
      list[to].focus();
    };
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("keydown", onKey);
      removeDialog(self);
      returnFocus(opener, document);
    };
  }, []);
  return { overlay };
}
