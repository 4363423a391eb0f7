// The span of entries the store holds: from 90 calendar days before now to
// one calendar day after it, both at the same local wall-clock time.
export function entryWindow(now: Date = new Date()): { from: string; to: string } {
  const from = new Date(now.getTime());
  from.setDate(from.getDate() - 90);
  const to = new Date(now.getTime());
  to.setDate(to.getDate() + 1);
  return { from: from.toISOString(), to: to.toISOString() };
}
