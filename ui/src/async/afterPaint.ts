// Runs `fn` once the frame that the work queued so far leads to has been
// painted: two animation frames, then a task, so a render queued now is on
// screen first. A hidden page paints no frames; the time limit runs `fn`
// then anyway. Runs it once.
export const PAINT_WAIT_MS = 1000;

export function afterPaint(fn: () => void, limitMs = PAINT_WAIT_MS): void {
  let ran = false;
  const run = () => {
    if (ran) return;
    ran = true;
    clearTimeout(limit);
    fn();
  };
  const limit = setTimeout(run, limitMs);
  if (typeof requestAnimationFrame === "function") {
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(run, 0)));
  }
}
