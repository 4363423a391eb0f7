// The update banner's state and what each step of an update does to it.
import type { UpdateProgress } from "../api/shell";

export type UpdatePhase = "idle" | "downloading" | "ready" | "error";

export interface BannerState {
  shown: { version: string; notes: string } | null;
  phase: UpdatePhase;
  downloaded: number;
  total: number;
  error: string | null;
}

export const INITIAL_BANNER: BannerState = {
  shown: null,
  phase: "idle",
  downloaded: 0,
  total: 0,
  error: null,
};

export const DISMISSED_KEY = "brindlecove.updateDismissed";

export type BannerAction =
  | { type: "offer"; version: string; notes: string | null }
  | { type: "download" }
  | { type: "progress"; report: UpdateProgress }
  | { type: "installed" }
  | { type: "failed"; error: string }
  | { type: "dismiss" };

export function bannerReducer(s: BannerState, a: BannerAction): BannerState {
  switch (a.type) {
    case "offer":
      // A newer check replaces what is shown; the phase stays, so a manual
      // check during a download does not interrupt it.
      return { ...s, shown: { version: a.version, notes: (a.notes ?? "").trim() } };
    case "download":
      return { ...s, phase: "downloading", error: null, downloaded: 0, total: 0 };
    case "progress": {
      if (s.phase !== "downloading") return s;
      const r = a.report;
      if (r.event === "Started") return { ...s, downloaded: 0, total: r.total ?? 0 };
      if (r.event === "Progress") return { ...s, downloaded: s.downloaded + r.chunk };
      // The download is done, but nothing is verified or installed yet.
      return s;
    }
    case "installed":
      return s.phase === "downloading" ? { ...s, phase: "ready" } : s;
    case "failed":
      return { ...s, phase: "error", error: a.error };
    case "dismiss":
      return { ...s, shown: null, phase: "idle", error: null };
  }
}

// Whether a check's offer is shown: an automatic check keeps quiet about the
// version the user put off with "Not now"; a manual one shows it anyway.
export const offerShown = (version: string, automatic: boolean, dismissed: string | null) =>
  !(automatic && dismissed === version);

export const megabytes = (bytes: number): string => (bytes / 1_048_576).toFixed(1);

export const meterPercent = (downloaded: number, total: number): number =>
  total > 0 ? Math.round((downloaded / total) * 100) : 0;

export function bannerTitle(s: BannerState): string {
  const version = s.shown?.version ?? "";
  switch (s.phase) {
    case "idle":
      return `Brindlecove ${version} is available`;
    case "downloading": {
      const figures = s.total > 0 ? `${megabytes(s.downloaded)} / ${megabytes(s.total)} MB` : "";
      return `Downloading ${version}\u2026 ${figures}`;
    }
    case "ready":
      return "Update installed. Restart to finish.";
    case "error":
      return `Update failed: ${s.error ?? ""}`;
  }
}

const RESTART_FAILED = "Restart failed: ";

// The shell's own restart errors already say "Restart failed:"; the prefix
// is written once.
export function restartFailureText(error: string): string {
  return error.startsWith(RESTART_FAILED) ? error : RESTART_FAILED + error;
}
