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
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
  rid: number;
}

export type UpdateProgress =
  | { event: "Started"; contentLength: number | null }
  | { event: "Progress"; chunkLength: number }
  | { event: "Finished" };

// Null when no newer version is published.
export const checkForUpdate = async (): Promise<UpdateOffer | null> =>
  ((await getBridge().service("updater.check")) as UpdateOffer | null) ?? null;

// Progress reports arrive as "updater-progress" events while the call runs.
export const downloadAndInstall = async (
  offer: UpdateOffer,
  onProgress?: (p: UpdateProgress) => void,
): Promise<void> => {
  const stop = onProgress
    ? await listen("updater-progress", (p) => onProgress(p as UpdateProgress))
    : null;
  try {
    await getBridge().service("updater.download_and_install", { rid: offer.rid });
  } finally {
    stop?.();
  }
};
