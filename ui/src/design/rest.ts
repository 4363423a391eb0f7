// The window at rest: while the page has no focus or is hidden, the running
// dots' halos take no steps (halo.ts); nobody is looking at them then. The
// root element carries data-rest while the page rests.

export interface PageState {
  hasFocus(): boolean;
  readonly visibilityState: DocumentVisibilityState;
}

export function resting(page: PageState): boolean {
  return page.visibilityState === "hidden" || !page.hasFocus();
}

// Keeps root's data-rest current from the window's focus and blur and the
// document's visibility changes; the returned function stops.
export function keepRestState(win: Window, doc: Document, root: HTMLElement): () => void {
  const update = () => {
    if (resting(doc)) root.dataset.rest = "";
    else delete root.dataset.rest;
  };
  win.addEventListener("focus", update);
  win.addEventListener("blur", update);
  doc.addEventListener("visibilitychange", update);
  update();
  return () => {
    win.removeEventListener("focus", update);
    win.removeEventListener("blur", update);
    doc.removeEventListener("visibilitychange", update);
  };
}
