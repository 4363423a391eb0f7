// Waits for work to settle, or for `ms`, whichever comes first; never fails.
// A frame that waits here a little for its answers is drawn once, filled,
// instead of empty and then again.
export function settledOrAfter(work: Promise<unknown>, ms: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    const done = () => {
      clearTimeout(timer);
      resolve();
    };
    work.then(done, done);
  });
}
