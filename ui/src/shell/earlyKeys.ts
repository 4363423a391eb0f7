// Keys pressed before the main window's own key handler is installed, while
// the first frame waits for its data: kept in their order for that handler,
// so a shortcut typed as the window appears is not lost.
export type KeyList = () => KeyboardEvent[];

/** Starts keeping key presses; the returned call stops and hands them over once. */
export function keepEarlyKeys(target: Pick<Window, "addEventListener" | "removeEventListener">): KeyList {
  const kept: KeyboardEvent[] = [];
  const keep = (e: KeyboardEvent) => kept.push(e);
  target.addEventListener("keydown", keep);
  let done = false;
  return () => {
    if (done) return [];
    done = true;
    target.removeEventListener("keydown", keep);
    return kept.splice(0);
  };
}
