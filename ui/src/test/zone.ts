// Runs the tests of a describe block in a named time zone. Node reads TZ
// again whenever it is assigned, so local-time Date calls follow at once.
import { afterAll, beforeAll } from "vitest";

const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } })
  .process.env;

export function inZone(zone: string): void {
  let saved: string | undefined;
  beforeAll(() => {
    saved = env.TZ;
    env.TZ = zone;
  });
  afterAll(() => {
    if (saved === undefined) delete env.TZ;
    else env.TZ = saved;
  });
}

// A local wall-clock time of the current zone.
export const local = (y: number, mo: number, d: number, h = 0, mi = 0, s = 0, ms = 0) =>
  new Date(y, mo - 1, d, h, mi, s, ms);
