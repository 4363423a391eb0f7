// Loads that overlap (an own action, its echo event, a changed filter, a
// view left and opened again) may answer in any order; only the answer of
// the load started last counts, so an older answer never brings back what
// was changed since, and nothing is set on a component that is gone.
import { useEffect, useState } from "react";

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

// The same gate for one component: `begin` is stable across renders, and
// leaving the page (unmount) makes every load begun so far stale.
export function useLatest(): () => () => boolean {
  const [gate] = useState(latestOnly);
  useEffect(() => () => void gate.begin(), [gate]);
  return gate.begin;
}
