// The shell's own services as the page uses them. Each is allowed only by
// the calling window's permission set; a refusal rejects with the shell's text.
import { getBridge } from "../bridge";
import type { EventHandler, Unlisten } from "../bridge";

export type { EventHandler, Unlisten };

export const windowLabel = (): Promise<string> => getBridge().windowLabel();
export const appVersion = async (): Promise<string> =>
  String(await getBridge().service("app.version"));

// Events
export const listen = (event: string, handler: EventHandler): Promise<Unlisten> =>
  getBridge().listen(event, handler);
export const emit = (event: string, payload?: unknown): Promise<void> =>
  getBridge().emit(event, payload);
export const emitTo = async (target: string, event: string, payload?: unknown): Promise<void> => {
  await getBridge().service("event.emit_to", { target, event, payload: payload ?? null });
};

// Window
export const startDragging = async (): Promise<void> => {
  await getBridge().service("window.start_dragging");
};

// Dialogs
export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  directory?: boolean;
  filters?: FileFilter[];
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: FileFilter[];
}

function clean(options: object): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(options)) if (v !== undefined) out[k] = v;
  return out;
}

// One path, or null when the user cancelled.
export const openDialog = async (options: OpenDialogOptions = {}): Promise<string | null> => {
  const r = await getBridge().service("dialog.open", clean(options));
  return typeof r === "string" ? r : null;
};

export const saveDialog = async (options: SaveDialogOptions = {}): Promise<string | null> => {
  const r = await getBridge().service("dialog.save", clean(options));
  return typeof r === "string" ? r : null;
};

export interface MessageOptions {
  title?: string;
  kind?: "info" | "warning" | "error";
  buttons?: "ok" | "okcancel" | "yesno";
}

// True when the user chose OK or Yes.
export const messageDialog = async (message: string, options: MessageOptions = {}) =>
  (await getBridge().service("dialog.message", clean({ message, ...options }))) === true;

// The one way to ask before a step that cannot be undone: the system's
// warning box with OK and Cancel. It is answered while the page goes on
// (the webview's own confirm box would stop the page, running clock and
// shell events included, until it closes). True only for OK; a box that
// could not be shown rejects, and the caller does nothing but say so.
export const confirmDialog = (message: string): Promise<boolean> =>
  messageDialog(message, { kind: "warning", buttons: "okcancel" });

// Notifications
export type NotificationPermission = "granted" | "denied" | "default";

export const isPermissionGranted = async (): Promise<boolean> =>
  (await getBridge().service("notification.is_permission_granted")) === true;
export const requestPermission = async (): Promise<NotificationPermission> => {
  const r = await getBridge().service("notification.request_permission");
  return r === "granted" || r === "denied" ? r : "default";
};
export const sendNotification = async (title: string, body = ""): Promise<void> => {
  await getBridge().service("notification.notify", { title, body });
};

// Opener
export const openUrl = async (url: string): Promise<void> => {
  await getBridge().service("opener.open_url", { url });
};
export const openPath = async (path: string): Promise<void> => {
  await getBridge().service("opener.open_path", { path });
};

// Process
export const exitApp = async (code = 0): Promise<void> => {
  await getBridge().service("process.exit", { code });
};
export const relaunch = async (): Promise<void> => {
  await getBridge().service("process.restart");
};

// Updater
export interface UpdateOffer {
  rid: number;
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
  rawJson: string;
}

// "Finished" means the download is complete; verification and installation
// follow, and only the call's own answer says the update is installed.
export type UpdateProgress =
  | { event: "Started"; total: number | null }
  | { event: "Progress"; chunk: number }
  | { event: "Finished" };

// Null when no newer version is published.
export const checkForUpdate = async (): Promise<UpdateOffer | null> =>
  ((await getBridge().service("updater.check")) as UpdateOffer | null) ?? null;

const byteCount = (v: unknown): number | null =>
  typeof v === "number" && Number.isFinite(v) && v >= 0 ? v : null;

// A progress event's payload as a report, or null for one that is not.
export function progressReport(p: unknown): UpdateProgress | null {
  if (p === null || typeof p !== "object") return null;
  const r = p as Record<string, unknown>;
  switch (r.event) {
    case "Started":
      return { event: "Started", total: byteCount(r.total) };
    case "Progress": {
      const chunk = byteCount(r.chunk);
      return chunk === null ? null : { event: "Progress", chunk };
    }
    case "Finished":
      return { event: "Finished" };
    default:
      return null;
  }
}

// Progress reports arrive as "updater-progress" events to this window while
// the call runs; the listener is released when it ends either way.
export const downloadAndInstall = async (
  offer: Pick<UpdateOffer, "rid">,
  onProgress?: (p: UpdateProgress) => void,
): Promise<void> => {
  const stop = onProgress
    ? await listen("updater-progress", (p) => {
        const report = progressReport(p);
        if (report) onProgress(report);
      })
    : null;
  try {
    await getBridge().service("updater.download_and_install", { rid: offer.rid });
  } finally {
    stop?.();
  }
};
