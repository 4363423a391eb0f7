// The main window's frame: sidebar, main area with the current view, the
// first load, the keyboard shortcuts, the shell's events, the sync banner,
// the cheatsheet and the toasts.
import { useEffect, useLayoutEffect, useRef, useState, type ReactElement } from "react";
import { useLatest } from "../async/latest";
import { useShellEvent } from "../api/useShellEvent";
import { DailyReviewNotifier } from "../review/DailyReviewNotifier";
import { FocusSessions } from "../background/FocusSessions";
import { IdleWatcher } from "../background/IdleWatcher";
import { errorText } from "../bridge";
import { CommandPalette } from "../palette/CommandPalette";
import { useStore, type ViewId } from "../store/store";
import { showToast } from "../store/toasts";
import { UpdateBanner } from "../update/UpdateBanner";
import { ActivityView } from "../views/activity/ActivityView";
import { InvoicesView } from "../views/invoices/InvoicesView";
import { ProjectsView } from "../views/projects/ProjectsView";
import { ReportsView } from "../views/reports/ReportsView";
import { SettingsView } from "../views/settings/SettingsView";
import { TeamView } from "../views/team/TeamView";
import { TimelineView } from "../views/timeline/TimelineView";
import { TimerView } from "../views/timer/TimerView";
import { installDragRegions } from "./dragRegions";
import { ErrorBoundary, ViewFailed } from "./ErrorBoundary";
import { type KeyList } from "./earlyKeys";
import { decideKey, isModalOpen, wrapTab } from "./keyboard";
import { ShortcutCheatsheet } from "./ShortcutCheatsheet";
import { Sidebar } from "./Sidebar";
import { SyncBanner, syncedCount, syncErrorText } from "./SyncBanner";
import { Toaster } from "./Toaster";
import { VIEWS } from "./views";

const VIEW_COMPONENTS: Record<ViewId, () => ReactElement | null> = {
  timer: TimerView,
  timeline: TimelineView,
  projects: ProjectsView,
  reports: ReportsView,
  activity: ActivityView,
  invoices: InvoicesView,
  team: TeamView,
  settings: SettingsView,
};

const ignore = () => {};
const nothing = () => null;
const viewName = (id: ViewId) => VIEWS.find((v) => v.id === id)?.label ?? id;

// The error screen of a failed first load; "Try again" runs the load again.
function LoadFailed({ error }: { error: string }) {
  const [busy, setBusy] = useState(false);
  const retry = () => {
    setBusy(true);
    void useStore
      .getState()
      .init()
      .finally(() => setBusy(false));
  };
  return (
    <div className="empty error">
      <p>{"Something went wrong: " + error}</p>
      <button type="button" className="btn ghost" disabled={busy} onClick={retry}>
        {busy ? "Trying again…" : "Try again"}
      </button>
    </div>
  );
}

// Start or stop from the keyboard, with a toast either way.
async function toggleTimer(): Promise<void> {
  const s = useStore.getState();
  try {
    if (s.running) {
      await s.stopRunning();
      showToast("success", "Timer stopped");
    } else {
      await s.startTimer(null, "");
      showToast("success", "Timer running");
    }
  } catch (e) {
    showToast("error", errorText(e));
  }
}

// `loading`: the first load, when the page started it before the first
// render; without it the shell starts its own once mounted. `earlyKeys`:
// the keys pressed before, handled once that load has settled, when the
// running timer that "s" stops is known.
export function AppShell({ loading, earlyKeys }: { loading?: Promise<void>; earlyKeys?: KeyList } = {}) {
  const view = useStore((s) => s.view);
  const ready = useStore((s) => s.ready);
  const error = useStore((s) => s.error);
  const quickAdd = useStore((s) => s.quickAdd);
  const [syncText, setSyncText] = useState<string | null>(null);
  const [cheatsheet, setCheatsheet] = useState(false);
  const mainRef = useRef<HTMLElement>(null);
  const beginKeys = useLatest();

  // The main area scrolls for every view alike; a view opens at its top,
  // not where the one before it was left.
  useLayoutEffect(() => {
    if (mainRef.current) mainRef.current.scrollTop = 0;
  }, [view]);

  useEffect(() => {
    if (!loading) void useStore.getState().init();
  }, [loading]);

  useEffect(() => installDragRegions(), []);

  // Installed with the first frame, so a key pressed as the window appears
  // is not lost.
  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Tab") {
        wrapTab(e);
        return;
      }
      const s = useStore.getState();
      const action = decideKey(e, { quickAdd: s.quickAdd, modalOpen: isModalOpen() });
      if (action.kind === "none") return;
      e.preventDefault();
      switch (action.kind) {
        case "quickAdd":
          s.setQuickAdd(action.open);
          break;
        case "view":
          s.setQuickAdd(false);
          s.setView(action.view);
          break;
        case "toggleTimer":
          void toggleTimer();
          break;
        case "cheatsheet":
          setCheatsheet(true);
          break;
      }
    };
    window.addEventListener("keydown", onKey);
    const early = earlyKeys?.() ?? [];
    const live = beginKeys();
    if (early.length > 0) {
      void Promise.resolve(loading)
        .catch(ignore)
        .then(() => live() && early.forEach(onKey));
    }
    return () => {
      window.removeEventListener("keydown", onKey);
    };
  }, [beginKeys]);

  useShellEvent("timer-changed", () => {
    const s = useStore.getState();
    s.refreshRunning().catch(ignore);
    s.refreshEntries().catch(ignore);
  });

  useShellEvent("synced", (payload) => {
    setSyncText(null);
    if (syncedCount(payload) > 0) {
      const s = useStore.getState();
      s.refreshProjects().catch(ignore);
      s.refreshEntries().catch(ignore);
      s.refreshRunning().catch(ignore);
      s.refreshRules().catch(ignore);
    }
  });

  useShellEvent("sync-error", (payload) => setSyncText(syncErrorText(payload)));

  const live = ready && error === null;
  const View = VIEW_COMPONENTS[view] ?? TimerView;

  return (
    <div className="app">
      <div className="titlebar-drag" data-drag-region />
      {live && (
        <ErrorBoundary fallback={nothing}>
          <IdleWatcher />
          <DailyReviewNotifier />
          <FocusSessions />
        </ErrorBoundary>
      )}
      {syncText !== null && <SyncBanner text={syncText} onDismiss={() => setSyncText(null)} />}
      <Sidebar />
      <main className="main" ref={mainRef}>
        {live ? (
          <>
            <ErrorBoundary fallback={nothing}>
              <UpdateBanner />
            </ErrorBoundary>
            <ErrorBoundary
              key={view}
              fallback={(e, retry) => <ViewFailed name={viewName(view)} error={e} onRetry={retry} />}
            >
              <View />
            </ErrorBoundary>
          </>
        ) : !ready ? (
          <div className="empty muted">Loading…</div>
        ) : (
          <LoadFailed error={error ?? ""} />
        )}
      </main>
      {quickAdd && live && (
        <ErrorBoundary
          fallback={nothing}
          onError={(e) => {
            showToast("error", "The command palette failed: " + e);
            useStore.getState().setQuickAdd(false);
          }}
        >
          <CommandPalette onClose={() => useStore.getState().setQuickAdd(false)} />
        </ErrorBoundary>
      )}
      {cheatsheet && <ShortcutCheatsheet onClose={() => setCheatsheet(false)} />}
      <Toaster />
    </div>
  );
}
