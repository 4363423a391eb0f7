// The toast queue: short messages that go away by themselves, drawn by the
// toaster. Both windows have one; it outlives every view.
import { create } from "zustand";
import { errorText } from "../bridge";

export type ToastKind = "success" | "error" | "info";
export interface Toast {
  id: number;
  kind: ToastKind;
  text: string;
}

export const TOAST_LIMIT = 4;
export const toastLifetimeMs = (kind: ToastKind) => (kind === "error" ? 6000 : 3800);

interface ToastQueue {
  toasts: Toast[];
  lastId: number;
}

const initialQueue = (): ToastQueue => ({ toasts: [], lastId: 0 });

export const useToasts = create<ToastQueue>()(initialQueue);

/** Empties the queue and numbers from 1 again (a page's state put back). */
export const resetToasts = () => useToasts.setState(initialQueue());

export function showToast(kind: ToastKind, text: string): void {
  const { toasts, lastId } = useToasts.getState();
  const id = lastId + 1;
  useToasts.setState({ toasts: [...toasts, { id, kind, text }].slice(-TOAST_LIMIT), lastId: id });
  setTimeout(() => dismissToast(id), toastLifetimeMs(kind));
}

// A write that failed says so with its own text; the caller leaves what it
// shows as stored.
export const showFailure = (e: unknown) => showToast("error", errorText(e));

export function dismissToast(id: number): void {
  const toasts = useToasts.getState().toasts;
  if (toasts.some((t) => t.id === id)) useToasts.setState({ toasts: toasts.filter((t) => t.id !== id) });
}

// Calls the listener at once with the current toasts and again after every
// change of the list; returns the means to stop listening.
export function subscribeToasts(listener: (toasts: Toast[]) => void): () => void {
  listener(useToasts.getState().toasts);
  return useToasts.subscribe((s, prev) => {
    if (s.toasts !== prev.toasts) listener(s.toasts);
  });
}
