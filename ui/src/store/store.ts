// The main window's shared state. Views select single fields; code outside
// drawing reads useStore.getState() and calls its actions. Every write goes
// through a command and then reloads the fields it can have changed (an
// entry write puts in place its answer and the rows read back after it,
// readBack.ts); a failed command changes nothing and rejects with the
// command's text, a failed reload after a stored write rejects with a
// ReloadFailed.
import { create } from "zustand";
import * as api from "../api/commands";
import { errorText } from "../bridge";
import { afterPaint } from "../async/afterPaint";
import { latestOnly } from "../async/latest";
import type { AssignmentRule, MatchType, Project, ProjectInput, TimeEntry } from "../api/types";
import { reloadAfterWrite } from "./afterWrite";
import { newAnswers, type Answers } from "./answers";
import { noteTotalsStep } from "./dayTotalsPatch";
import { NEAR_DAYS, entryWindow, type EntryRange } from "./entryWindow";
import {
  applyAnswers,
  isEntry,
  isReadBack,
  runningStarts,
  type EntryPatch,
  type ReadBack,
  type Written,
} from "./readBack";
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

// How long a view switch waits for the new view's answers; a slower answer
// lets the view be drawn without it first.
export const SWITCH_WAIT_MS = 250;

// The view a switch is waiting to show, if any: a later switch replaces it.
let waitingFor: ViewId | null = null;
const switches = latestOnly();

/**
 * Drops a switch still waiting for its answers, and the first load's older
 * days still to come (a page's state put back).
 */
export function cancelViewSwitch(): void {
  waitingFor = null;
  switches.begin();
  olderDays = null;
}

export interface AppState {
  view: ViewId;
  projects: Project[];
  entries: TimeEntry[];
  // The span `entries` was loaded for (null before the first load).
  entryRange: EntryRange | null;
  running: TimeEntry | null;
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
  // The views' kept answers and the store's notes for them.
  answers: Answers;
}

export interface AppStore extends AppState {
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
}

/** The state at page load, fresh (settings as stored). */
export const initialState = (): AppState => ({
  view: "timer",
  projects: [],
  entries: [],
  entryRange: null,
  running: null,
  entryStamp: 0,
  totalsStamp: 0,
  ready: false,
  error: null,
  settings: loadSettings(),
  autoTracking: false,
  browserDetail: false,
  rules: [],
  quickAdd: false,
  answers: newAnswers(),
});

// A new row's answer, when it is one.
const written = (row: TimeEntry, created: boolean): Written | null =>
  isEntry(row) ? { id: row.id, row, created } : null;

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

// After an entry write that was stored: the running entry and the rows at
// the other running rows' starts read back together, and with the write's
// answer put in place in one update. A malformed answer, or one that falls
// outside the loaded range, reloads the window instead. Called from the
// store's actions only.
async function afterEntryWrite(w: Written | null): Promise<void> {
  const s = useStore.getState();
  if (!w || (w.row !== null && !isEntry(w.row)) || !s.entryRange) {
    await reloadAfterWrite(together(s.refreshRunning(), s.refreshEntries()));
    return;
  }
  const starts = runningStarts(s, w.id);
  let back: ReadBack;
  try {
    const [running, ...lists] = await Promise.all([
      api.getRunningEntry(),
      ...starts.map((t) => api.listEntries(t, t)),
    ]);
    back = { running, at: starts.map((start, i) => ({ start, rows: lists[i] })) };
  } catch (e) {
    // What the write answered stays in place; the rest is not reloaded.
    const now = useStore.getState();
    const patch = applyAnswers(now, w, { running: null, at: [] });
    const running = now.running?.id === w.id ? (w.row?.end === null ? w.row : null) : now.running;
    if (patch) stampEntries({ ...patch, running, totalsChanged: true, spans: null });
    await reloadAfterWrite(Promise.reject(e));
    return;
  }
  const patch = isReadBack(back) ? applyAnswers(useStore.getState(), w, back) : null;
  if (!patch) {
    await reloadAfterWrite(together(s.refreshRunning(), s.refreshEntries()));
    return;
  }
  stampEntries(patch);
}

// Loads `range` as the store's entry window.
async function loadWindow(range: EntryRange): Promise<void> {
  const entries = await api.listEntries(range.from, range.to);
  useStore.setState((s) => {
    noteTotalsStep(s.answers.steps, s.totalsStamp + 1, null);
    return { entries, entryRange: range, entryStamp: s.entryStamp + 1, totalsStamp: s.totalsStamp + 1 };
  });
}

// The first load's older days, while they are still to come.
let olderDays: Promise<void> | null = null;

// Adds the older days of `full` to a window whose newest days, `near`, were
// loaded first. They are put in place only beside the very list they were
// asked with: after an entry change in between the whole window is read
// again, and after a reload (which holds a window of its own) they are
// dropped. A failure shows as a failed first load, since the figures over
// the window would lack those days.
async function completeWindow(near: EntryRange, full: EntryRange): Promise<void> {
  const asked = useStore.getState();
  if (asked.entryRange !== near) return;
  try {
    const older = await api.listEntries(full.from, near.from);
    const s = useStore.getState();
    if (s.entryRange !== near) return;
    if (s.entryStamp !== asked.entryStamp) {
      await loadWindow(full);
      return;
    }
    // Both reads hold the rows that start at near.from.
    const held = new Set(s.entries.map((e) => e.id));
    useStore.setState({ entries: s.entries.concat(older.filter((e) => !held.has(e.id))), entryRange: full });
  } catch (e) {
    if (useStore.getState().entryRange === near) useStore.setState({ error: errorText(e) });
  }
}

// Puts entries and the running entry in place and counts the change.
function stampEntries(p: EntryPatch): void {
  useStore.setState((now) => {
    if (p.totalsChanged) noteTotalsStep(now.answers.steps, now.totalsStamp + 1, p.spans);
    return {
      entries: p.entries,
      running: p.running,
      entryStamp: now.entryStamp + 1,
      totalsStamp: p.totalsChanged ? now.totalsStamp + 1 : now.totalsStamp,
    };
  });
}

export const useStore = create<AppStore>()((set, get) => ({
  ...initialState(),

  setView(view) {
    if (waitingFor === view) return;
    const current = switches.begin();
    waitingFor = null;
    if (view === get().view) return;
    // The new view's figures are asked for now; the view is drawn once they
    // came (or the wait ran out), in one frame with the sidebar's mark.
    // The views' figures over the window wait for its older days as well.
    const asks = prefetchView(view, get().totalsStamp, get().projects);
    const waiting = olderDays && asks ? Promise.all([olderDays, asks]) : (olderDays ?? asks);
    if (!waiting) {
      set({ view });
      return;
    }
    waitingFor = view;
    void settledOrAfter(waiting, SWITCH_WAIT_MS).then(() => {
      if (!current()) return;
      waitingFor = null;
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
    const now = new Date();
    const near = entryWindow(now, NEAR_DAYS);
    const first = together(s.refreshProjects(), loadWindow(near), s.refreshRunning());
    // Asked beside the first load, not after it: they answer at once, and
    // a second round trip would wait behind the window's reading.
    const settings = Promise.all([
      api.getAutoTracking().catch(() => false),
      api.getBrowserDetail().catch(() => false),
      api.listRules().catch(() => [] as AssignmentRule[]),
    ]);
    try {
      await first;
    } catch (e) {
      set({ ready: true, error: errorText(e) });
      return;
    }
    const [autoTracking, browserDetail, rules] = await settings;
    set({ autoTracking, browserDetail, rules, ready: true, error: null });
    const older: Promise<void> = new Promise<void>((resolve) => afterPaint(resolve))
      .then(() => completeWindow(near, entryWindow(now)))
      .then(() => {
        if (olderDays === older) olderDays = null;
      });
    olderDays = older;
  },

  async refreshProjects() {
    set({ projects: await api.listProjects(true) });
  },
  async refreshEntries() {
    await loadWindow(entryWindow());
  },
  async refreshRunning() {
    const running = await api.getRunningEntry();
    set({ running });
  },
  async refreshRules() {
    set({ rules: await api.listRules() });
  },

  async startTimer(projectId, description) {
    const started = await api.startTimer(projectId, description);
    await afterEntryWrite(written(started, true));
  },
  async stopRunning() {
    const running = get().running;
    if (!running) return;
    const stopped = await api.stopTimer(running.id);
    await afterEntryWrite(isEntry(stopped) && stopped.id === running.id ? { id: running.id, row: stopped, created: false } : null);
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
    await afterEntryWrite(written(created, true));
  },
  async updateEntry(id, projectId, description, start, end, billable, tags) {
    const updated = await api.updateEntry(id, projectId, description, start, end, billable, tags);
    await afterEntryWrite(isEntry(updated) && updated.id === id ? { id, row: updated, created: false } : null);
  },
  async deleteEntry(id) {
    await api.deleteEntry(id);
    await afterEntryWrite(typeof id === "string" ? { id, row: null, created: false } : null);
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

}));

