// The main window's shared state. Views select single fields; code outside
// drawing reads useStore.getState() and calls its actions. Every write goes
// through a command and then reloads the fields it can have changed; a
// failed command runs no reload and rejects with the command's text, a
// failed reload after a stored write rejects with a ReloadFailed.
import { create } from "zustand";
import * as api from "../api/commands";
import { errorText } from "../bridge";
import type { AssignmentRule, MatchType, Project, ProjectInput, TimeEntry } from "../api/types";
import { reloadAfterWrite } from "./afterWrite";
import { entryWindow, type EntryRange } from "./entryWindow";
import { loadSettings, saveSettings, type UiSettings } from "./settings";

export const VIEW_IDS = [
  "timer",
  "timeline",
  "projects",
  "reports",
  "activity",
  "invoices",
  "team",
  "settings",
] as const;
export type ViewId = (typeof VIEW_IDS)[number];

export type ToastKind = "success" | "error" | "info";
export interface Toast {
  id: number;
  kind: ToastKind;
  text: string;
}

export const TOAST_LIMIT = 4;
export const toastLifetimeMs = (kind: ToastKind) => (kind === "error" ? 6000 : 3800);

export interface AppStore {
  view: ViewId;
  projects: Project[];
  entries: TimeEntry[];
  // The span `entries` was loaded for (null before the first load).
  entryRange: EntryRange | null;
  running: TimeEntry | null;
  ready: boolean;
  error: string | null;
  settings: UiSettings;
  autoTracking: boolean;
  browserDetail: boolean;
  rules: AssignmentRule[];
  quickAdd: boolean;
  toasts: Toast[];
  lastToastId: number;

  setView(view: ViewId): void;
  setQuickAdd(open: boolean): void;
  setSettings(patch: Partial<UiSettings>): void;
  init(): Promise<void>;
  refreshProjects(): Promise<void>;
  refreshEntries(): Promise<void>;
  refreshRunning(): Promise<void>;
  refreshRules(): Promise<void>;
  startTimer(projectId: string | null, description: string): Promise<void>;
  stopRunning(): Promise<void>;
  createProject(input: ProjectInput): Promise<void>;
  updateProject(id: string, input: ProjectInput): Promise<void>;
  deleteProject(id: string): Promise<void>;
  createEntry(
    projectId: string | null,
    description: string,
    start: string,
    end: string | null,
    billable?: boolean | null,
    tags?: string | null,
  ): Promise<void>;
  updateEntry(
    id: string,
    projectId: string | null,
    description: string,
    start: string,
    end: string | null,
    billable?: boolean | null,
    tags?: string | null,
  ): Promise<void>;
  deleteEntry(id: string): Promise<void>;
  createRule(matchType: MatchType, pattern: string, projectId: string): Promise<void>;
  deleteRule(id: string): Promise<void>;
  setAutoTracking(enabled: boolean): Promise<void>;
  setBrowserDetail(enabled: boolean): Promise<void>;
  projectById(id: string | null | undefined): Project | undefined;
  showToast(kind: ToastKind, text: string): void;
  dismissToast(id: number): void;
}

// Waits for every reload started together and then fails with the first
// failure that arrived, if any.
async function together(...tasks: Promise<unknown>[]): Promise<void> {
  let first: { e: unknown } | null = null;
  await Promise.all(
    tasks.map((t) =>
      t.catch((e: unknown) => {
        if (!first) first = { e };
      }),
    ),
  );
  if (first) throw (first as { e: unknown }).e;
}

export const useStore = create<AppStore>()((set, get) => ({
  view: "timer",
  projects: [],
  entries: [],
  entryRange: null,
  running: null,
  ready: false,
  error: null,
  settings: loadSettings(),
  autoTracking: false,
  browserDetail: false,
  rules: [],
  quickAdd: false,
  toasts: [],
  lastToastId: 0,

  setView: (view) => set({ view }),
  setQuickAdd: (quickAdd) => set({ quickAdd }),
  setSettings(patch) {
    const settings = { ...get().settings, ...patch };
    set({ settings });
    saveSettings(settings);
  },

  async init() {
    const s = get();
    try {
      await together(s.refreshProjects(), s.refreshEntries(), s.refreshRunning());
    } catch (e) {
      set({ ready: true, error: errorText(e) });
      return;
    }
    const [autoTracking, browserDetail, rules] = await Promise.all([
      api.getAutoTracking().catch(() => false),
      api.getBrowserDetail().catch(() => false),
      api.listRules().catch(() => [] as AssignmentRule[]),
    ]);
    set({ autoTracking, browserDetail, rules, ready: true, error: null });
  },

  async refreshProjects() {
    set({ projects: await api.listProjects(true) });
  },
  async refreshEntries() {
    const range = entryWindow();
    set({ entries: await api.listEntries(range.from, range.to), entryRange: range });
  },
  async refreshRunning() {
    set({ running: await api.getRunningEntry() });
  },
  async refreshRules() {
    set({ rules: await api.listRules() });
  },

  async startTimer(projectId, description) {
    await api.startTimer(projectId, description);
    await reloadAfterWrite(together(get().refreshRunning(), get().refreshEntries()));
  },
  async stopRunning() {
    const running = get().running;
    if (!running) return;
    await api.stopTimer(running.id);
    await reloadAfterWrite(together(get().refreshRunning(), get().refreshEntries()));
  },

  async createProject(input) {
    await api.createProject(input);
    await reloadAfterWrite(get().refreshProjects());
  },
  async updateProject(id, input) {
    await api.updateProject(id, input);
    await reloadAfterWrite(get().refreshProjects());
  },
  async deleteProject(id) {
    await api.deleteProject(id);
    const s = get();
    await reloadAfterWrite(together(s.refreshProjects(), s.refreshEntries(), s.refreshRules()));
  },

  async createEntry(projectId, description, start, end, billable, tags) {
    await api.createEntry(projectId, description, start, end, billable, tags);
    await reloadAfterWrite(together(get().refreshEntries(), get().refreshRunning()));
  },
  async updateEntry(id, projectId, description, start, end, billable, tags) {
    await api.updateEntry(id, projectId, description, start, end, billable, tags);
    await reloadAfterWrite(together(get().refreshEntries(), get().refreshRunning()));
  },
  async deleteEntry(id) {
    await api.deleteEntry(id);
    await reloadAfterWrite(together(get().refreshEntries(), get().refreshRunning()));
  },

  async createRule(matchType, pattern, projectId) {
    await api.createRule(matchType, pattern, projectId);
    await reloadAfterWrite(get().refreshRules());
  },
  async deleteRule(id) {
    await api.deleteRule(id);
    await reloadAfterWrite(get().refreshRules());
  },

  async setAutoTracking(enabled) {
    await api.setAutoTracking(enabled);
    set({ autoTracking: enabled });
  },
  async setBrowserDetail(enabled) {
    await api.setBrowserDetail(enabled);
    set({ browserDetail: enabled });
  },

  projectById(id) {
    if (!id) return undefined;
    return get().projects.find((p) => p.id === id);
  },

  showToast(kind, text) {
    const id = get().lastToastId + 1;
    const toasts = [...get().toasts, { id, kind, text }].slice(-TOAST_LIMIT);
    set({ toasts, lastToastId: id });
    setTimeout(() => get().dismissToast(id), toastLifetimeMs(kind));
  },
  dismissToast(id) {
    const toasts = get().toasts;
    if (toasts.some((t) => t.id === id)) set({ toasts: toasts.filter((t) => t.id !== id) });
  },
}));

export const showToast = (kind: ToastKind, text: string) => useStore.getState().showToast(kind, text);
export const dismissToast = (id: number) => useStore.getState().dismissToast(id);

// Calls the listener at once with the current toasts and again after every
// change of the list; returns the means to stop listening.
export function subscribeToasts(listener: (toasts: Toast[]) => void): () => void {
  listener(useStore.getState().toasts);
  return useStore.subscribe((s, prev) => {
    if (s.toasts !== prev.toasts) listener(s.toasts);
  });
}
