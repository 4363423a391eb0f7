// Timers scheduled from user settings (minutes, hours) can ask for more than
// a page timer holds: a delay beyond 2^31 - 1 ms fires at once. Every such
// delay goes through here.
export const MAX_TIMER_DELAY_MS = 2 ** 31 - 1;

export function timerDelay(ms: number): number {
  if (Number.isNaN(ms) || ms <= 0) return 0;
  return Math.min(ms, MAX_TIMER_DELAY_MS);
}
