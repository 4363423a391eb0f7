// The window at rest: while the page has no focus or is hidden, the endless
// CSS animations (the running dots' halos) are paused. Drawn in software, a
// halo repaints the whole window at the display rate; nobody is looking at
// it then. The root element carries data-rest while the page rests.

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
