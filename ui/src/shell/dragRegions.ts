// Elements marked data-drag-region, and every view head, move the window
// when pressed with the primary button; controls inside keep their clicks.
import { startDragging } from "../api/shell";

const REGIONS = "[data-drag-region], .view-head";
const CONTROLS = "button, input, select, textarea, a, label, [contenteditable], [data-no-drag]";

export function isDragPress(e: MouseEvent): boolean {
  if (e.button !== 0 || e.detail > 1) return false;
  const target = e.target instanceof Element ? e.target : null;
  if (!target) return false;
  const region = target.closest(REGIONS);
  if (!region) return false;
  const control = target.closest(CONTROLS);
  return !control || !region.contains(control);
}

// Installs the one listener for the page; returns the means to remove it.
export function installDragRegions(doc: Document = document): () => void {
  const onDown = (e: MouseEvent) => {
    if (!isDragPress(e)) return;
    e.preventDefault();
    startDragging().catch(() => {});
  };
  doc.addEventListener("mousedown", onDown);
  return () => doc.removeEventListener("mousedown", onDown);
}
