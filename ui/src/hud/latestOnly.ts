// Loads that overlap (an own action, its echo event, "hud-shown", "synced")
// may answer in any order; only the answer of the load started last counts,
// so an older answer never brings back a timer that was stopped since.
export interface LatestOnly {
  // Marks a load as started; the returned check tells whether it is still the latest.
  begin(): () => boolean;
}

export function latestOnly(): LatestOnly {
  let started = 0;
  return {
    begin() {
      const mine = ++started;
      return () => mine === started;
    },
  };
}
