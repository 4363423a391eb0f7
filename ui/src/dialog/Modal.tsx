// A dialog over the window: the overlay (a click on it, beside the dialog,
// closes), the dialog's role and name, and its life from useDialogLife —
// the first control focused, Escape, Tab kept inside while it is the newest
// open, and the focus given back once it goes.
import type { FormEvent, KeyboardEventHandler, MouseEvent, ReactNode, RefObject } from "react";
import { useDialogLife } from "./useDialogLife";

export interface ModalProps {
  // The dialog's classes, e.g. "modal rule-modal".
  className: string;
  // Classes the overlay takes besides "modal-overlay".
  overlayClassName?: string;
  // Its accessible name: a text, or the id of its visible title.
  label?: string;
  labelledBy?: string;
  // What Escape and a click beside the dialog do; without it both are left alone.
  onClose?: () => void;
  // The control focused on opening; the first one in the dialog when not given.
  initialFocus?: RefObject<HTMLElement>;
  // Given, the dialog is a form, so that Enter in a one-line field submits.
  onSubmit?: (e: FormEvent<HTMLFormElement>) => void;
  onKeyDown?: KeyboardEventHandler<HTMLElement>;
  children: ReactNode;
}

export function Modal({
  className,
  overlayClassName,
  label,
  labelledBy,
  onClose,
  initialFocus,
  onSubmit,
  onKeyDown,
  children,
}: ModalProps) {
  const { overlay } = useDialogLife(onClose, initialFocus);
  const onOverlay = (e: MouseEvent) => {
    if (e.target === e.currentTarget) onClose?.();
  };
  // Clicks inside stay with the dialog, not with what drew it (a clickable row).
  const stop = (e: MouseEvent) => e.stopPropagation();
  const dialog = {
    className,
    role: "dialog",
    "aria-modal": true,
    "aria-label": label,
    "aria-labelledby": labelledBy,
    onClick: stop,
    onKeyDown,
  } as const;
  const overlayClasses = overlayClassName ? `modal-overlay ${overlayClassName}` : "modal-overlay";
  return (
    <div className={overlayClasses} ref={overlay} onClick={onOverlay}>
      {onSubmit ? (
        <form {...dialog} onSubmit={onSubmit}>
          {children}
        </form>
      ) : (
        <div {...dialog}>{children}</div>
      )}
    </div>
  );
}
