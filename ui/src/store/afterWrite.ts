// A write that was stored but whose reload afterwards failed. Forms treat it
// as the success it is (they close, so a second click cannot store the same
// thing again) and show its one text.
import { errorText } from "../bridge";

export const RELOAD_FAILED_PREFIX = "Saved, but the list could not be reloaded: ";

export class ReloadFailed extends Error {
  constructor(reason: string) {
    super(RELOAD_FAILED_PREFIX + reason);
    this.name = "ReloadFailed";
  }
}

export const isReloadFailed = (e: unknown): e is ReloadFailed => e instanceof ReloadFailed;

// Runs the reloads after a write that succeeded; their failure becomes a
// ReloadFailed.
export async function reloadAfterWrite(reloads: Promise<unknown>): Promise<void> {
  try {
    await reloads;
  } catch (e) {
    throw new ReloadFailed(errorText(e));
  }
}
