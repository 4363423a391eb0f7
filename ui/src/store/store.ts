// The main window's shared state. Views select single fields; code outside
// drawing reads useStore.getState() and calls its actions. Every write goes
// through a command and then reloads the fields it can have changed (an
// entry write patches the entries and the running entry from the command's
// answer instead, when it can); a failed command changes nothing and rejects
// with the command's text, a failed reload after a stored write rejects with
// a ReloadFailed.
import { create } from "zustand";
import * as api from "../api/commands";
import { errorText } from "../bridge";
import type { AssignmentRule, MatchType, Project, ProjectInput, TimeEntry } from "../api/types";
import { reloadAfterWrite } from "./afterWrite";
import { noteTotalsStep } from "./dayTotalsPatch";
import { entryWindow, type EntryRange } from "./entryWindow";
import { afterCreate, afterDelete, afterStart, afterStop, afterUpdate, type EntryPatch, type EntryState } from "./entryPatch";
import { loadSettings, saveSettings, type UiSettings } from "./settings";
import { settledOrAfter } from "./settledOrAfter";
import { prefetchView } from "./viewLoads";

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

// How long a view switch waits for the new view's answers; a slower answer
// lets the view be drawn without it first.
export const SWITCH_WAIT_MS = 250;

// The switch waiting for its answers, if any: a later switch replaces it.
let switching: { view: ViewId; seq: number } | null = null;
let switchSeq = 0;

/** Drops a switch still waiting for its answers (a page's state put back). */
export function cancelViewSwitch(): void {
  switching = null;
  switchSeq++;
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
  // Whether no entry runs in the core other than `running` (unknown, false,
  // after a reload that found one running).
  runningAlone: boolean;
  // Counts every change of the stored entries, including ones outside the
  // window: views that read entries of their own read them again.
  entryStamp: number;
  // Counts every change that can alter the figures read from the whole
  // history (day totals, project totals, records): views holding them ask again.
  totalsStamp: number;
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

// After an entry write that was stored: the patch worked out from its
// answer, or the reload of the entries and the running entry when the answer
// is not enough (a malformed answer counts as not enough). Called from the
// store's actions only.
async function patchEntries(work: (s: EntryState) => EntryPatch | null): Promise<void> {
  const s = useStore.getState();
  let patch: EntryPatch | null = null;
  try {
    patch = work(s);
  } catch (e) {
    console.error("entry patch failed:", e);
  }
  if (!patch) {
    await reloadAfterWrite(together(s.refreshRunning(), s.refreshEntries()));
    return;
  }
  const p = patch;
  useStore.setState((now) => {
    if (p.totalsChanged) noteTotalsStep(now.totalsStamp + 1, p.spans);
    return {
      entries: p.entries,
      running: p.running,
      runningAlone: p.runningAlone,
      entryStamp: now.entryStamp + 1,
      totalsStamp: p.totalsChanged ? now.totalsStamp + 1 : now.totalsStamp,
    };
  });
  if (p.askRunning) await reloadAfterWrite(s.refreshRunning());
}

export const useStore = create<AppStore>()((set, get) => ({
  view: "timer",
  projects: [],
  entries: [],
  entryRange: null,
  running: null,
  runningAlone: false,
  entryStamp: 0,
  totalsStamp: 0,
  ready: false,
  error: null,
  settings: loadSettings(),
  autoTracking: false,
  browserDetail: false,
  rules: [],
  quickAdd: false,
  toasts: [],
  lastToastId: 0,

  setView(view) {
    if (switching?.view === view) return;
    const seq = ++switchSeq;
    switching = null;
    if (view === get().view) return;
    // The new view's figures are asked for now; the view is drawn once they
    // came (or the wait ran out), in one frame with the sidebar's mark.
    const waiting = prefetchView(view, get().totalsStamp, get().projects);
    if (!waiting) {
      set({ view });
      return;
    }
    switching = { view, seq };
    void settledOrAfter(waiting, SWITCH_WAIT_MS).then(() => {
      if (switching?.seq !== seq) return;
      switching = null;
      set({ view });
    });
  },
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
    const entries = await api.listEntries(range.from, range.to);
    set((s) => {
      noteTotalsStep(s.totalsStamp + 1, null);
      return { entries, entryRange: range, entryStamp: s.entryStamp + 1, totalsStamp: s.totalsStamp + 1 };
    });
  },
  async refreshRunning() {
    const running = await api.getRunningEntry();
    set({ running, runningAlone: running === null });
  },
  async refreshRules() {
    set({ rules: await api.listRules() });
  },

  async startTimer(projectId, description) {
    const started = await api.startTimer(projectId, description);
    await patchEntries((s) => afterStart(s, started));
  },
  async stopRunning() {
    const running = get().running;
    if (!running) return;
    const stopped = await api.stopTimer(running.id);
    await patchEntries((s) => afterStop(s, stopped));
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
    const created = await api.createEntry(projectId, description, start, end, billable, tags);
    await patchEntries((s) => afterCreate(s, created));
  },
  async updateEntry(id, projectId, description, start, end, billable, tags) {
    const updated = await api.updateEntry(id, projectId, description, start, end, billable, tags);
    await patchEntries((s) => afterUpdate(s, updated));
  },
  async deleteEntry(id) {
    await api.deleteEntry(id);
    await patchEntries((s) => afterDelete(s, id));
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
// A write that failed says so with its own text; the caller leaves what it
// shows as stored.
export const showFailure = (e: unknown) => showToast("error", errorText(e));
export const dismissToast = (id: number) => useStore.getState().dismissToast(id);

// Calls the listener at once with the current toasts and again after every
// change of the list; returns the means to stop listening.
export function subscribeToasts(listener: (toasts: Toast[]) => void): () => void {
  listener(useStore.getState().toasts);
  return useStore.subscribe((s, prev) => {
    if (s.toasts !== prev.toasts) listener(s.toasts);
  });
}
