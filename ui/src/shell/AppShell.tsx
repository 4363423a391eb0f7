// The main window's frame: sidebar, main area with the current view, the
// first load, the keyboard shortcuts, the shell's events, the sync banner,
// the cheatsheet and the toasts.
import { useEffect, useLayoutEffect, useRef, useState, type ReactElement } from "react";
import { useShellEvent } from "../api/useShellEvent";
import { DailyReviewNotifier } from "../background/DailyReviewNotifier";
import { FocusSessions } from "../background/FocusSessions";
import { IdleWatcher } from "../background/IdleWatcher";
import { errorText } from "../bridge";
import { CommandPalette } from "../palette/CommandPalette";
import { showToast, useStore, type ViewId } from "../store/store";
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
import { decideKey, isModalOpen } from "./keyboard";
import { ShortcutCheatsheet } from "./ShortcutCheatsheet";
import { Sidebar } from "./Sidebar";
import { SyncBanner, syncedCount, syncErrorText } from "./SyncBanner";
import { Toaster } from "./Toaster";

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
// render; without it the shell starts its own once mounted.
export function AppShell({ loading }: { loading?: Promise<void> } = {}) {
  const view = useStore((s) => s.view);
  const ready = useStore((s) => s.ready);
  const error = useStore((s) => s.error);
  const quickAdd = useStore((s) => s.quickAdd);
  const [syncText, setSyncText] = useState<string | null>(null);
  const [cheatsheet, setCheatsheet] = useState(false);
  const mainRef = useRef<HTMLElement>(null);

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
    return () => window.removeEventListener("keydown", onKey);
  }, []);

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
        <>
          <IdleWatcher />
          <DailyReviewNotifier />
          <FocusSessions />
        </>
      )}
      {syncText !== null && <SyncBanner text={syncText} onDismiss={() => setSyncText(null)} />}
      <Sidebar />
      <main className="main" ref={mainRef}>
        {live ? (
          <>
            <UpdateBanner />
            <View />
          </>
        ) : !ready ? (
          <div className="empty muted">Loading…</div>
        ) : (
          <div className="empty error">{"Something went wrong: " + error}</div>
        )}
      </main>
      {quickAdd && live && (
        <CommandPalette onClose={() => useStore.getState().setQuickAdd(false)} />
      )}
      {cheatsheet && <ShortcutCheatsheet onClose={() => setCheatsheet(false)} />}
      <Toaster />
    </div>
  );
}
