// Fixes the time zone for a whole test file. Call it right after the
// imports, before any date of the file's tables is built; Node reads TZ
// again on every assignment.
export function setZone(zone: string): void {
  (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env.TZ = zone;
}
