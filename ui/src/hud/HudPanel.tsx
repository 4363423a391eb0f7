// The heads-up window's page: today's total, the running timer with stop or
// start, recent work to jump back into, and the way to the main window. It
// keeps its own state and calls the commands directly.
import { useCallback, useEffect, useState } from "react";
import * as api from "../api/commands";
import { useLatest } from "../async/latest";
import { emit } from "../api/shell";
import { errorText } from "../bridge";
import type { Project, TimeEntry } from "../api/types";
import { useShellEvent } from "../api/useShellEvent";
import { Icon } from "../design/Icon";
import { IconButton } from "../design/IconButton";
import { addDays, elapsedSeconds } from "../format/dates";
import { formatClock, formatDuration } from "../format/format";
import { GLOBAL_TIMER_KEY } from "../format/keys";
import { todaySeconds } from "../views/timer/timerMath";
import { useNow } from "../clock/useClock";
import { hudRecents } from "./hudRecents";
import "./hud.css";
import { projectColor } from "../design/projectColor";

interface HudState {
  running: TimeEntry | null;
  entries: TimeEntry[];
  projects: Project[];
}

const ignore = () => {};

export function HudPanel() {
  const [state, setState] = useState<HudState>({ running: null, entries: [], projects: [] });
  const [failure, setFailure] = useState<string | null>(null);
  const now = useNow(true);
  // Loads that overlap (an own action, its echo event, "hud-shown",
  // "synced") may answer in any order: an older answer never brings back a
  // timer stopped since. An action's outcome likewise counts only if no
  // later action began.
  const beginLoad = useLatest();
  const beginAct = useLatest();

  const load = useCallback(async () => {
    const isLatest = beginLoad();
    const at = new Date();
    try {
      const [running, entries, projects] = await Promise.all([
        api.getRunningEntry(),
        api.listEntries(addDays(at, -14).toISOString(), addDays(at, 1).toISOString()),
        api.listProjects(false),
      ]);
      if (isLatest()) setState({ running, entries, projects });
    } catch {
      // keep showing the last state loaded
    }
  }, [beginLoad]);

  useEffect(() => {
    void load();
  }, [load]);

  useShellEvent("timer-changed", () => void load());
  useShellEvent("synced", () => void load());
  useShellEvent("hud-shown", () => void load());

  // A refused start or stop says why here: the panel has no toasts.
  const act = async (command: () => Promise<unknown>) => {
    const isLatest = beginAct();
    try {
      await command();
    } catch (e) {
      if (isLatest()) setFailure(errorText(e));
      return;
    }
    if (isLatest()) setFailure(null);
    await emit("timer-changed").catch(ignore);
    await load();
  };

  const start = (projectId: string | null, description: string) =>
    void act(() => api.startTimer(projectId, description));
  const stop = (id: string) => void act(() => api.stopTimer(id));

  const { running, entries, projects } = state;
  const counted = running && !entries.some((e) => e.id === running.id) ? [...entries, running] : entries;
  const today = todaySeconds(counted, now);
  const runningProject = running?.project_id ? projects.find((p) => p.id === running.project_id) : undefined;
  const recents = hudRecents(entries, running, projects);

  return (
    <div className="hud-panel">
      <div className="hud-head">
        <div className="hud-today">
          <div className="hud-today-label">Today</div>
          <div className="hud-today-value">{formatDuration(today)}</div>
        </div>
        <IconButton icon="chevronRight" label="Open Brindlecove" onClick={() => api.showMainWindow().catch(ignore)} />
      </div>
      {running ? (
        <div className="hud-running">
          <div className="hud-running-main">
            <div className="hud-running-desc">
              {running.description ? running.description : <span className="muted">No description</span>}
            </div>
            <div className="hud-running-proj muted">
              <span
                className="entry-dot"
                style={{ background: runningProject ? projectColor(runningProject.color) : "var(--border-2)" }}
              />
              {runningProject ? runningProject.name : "No project"}
            </div>
          </div>
          <span className="hud-clock">{formatClock(elapsedSeconds(running, now))}</span>
          <button
            type="button"
            className="hud-stop"
            title="Stop timer"
            aria-label="Stop timer"
            onClick={() => stop(running.id)}
          >
            <Icon name="stop" size={16} />
          </button>
        </div>
      ) : (
        <button type="button" className="hud-start-blank" onClick={() => start(null, "")}>
          <Icon name="play" size={15} /> Start timer
          <kbd className="kbd hud-kbd">{GLOBAL_TIMER_KEY}</kbd>
        </button>
      )}
      {failure !== null && (
        <div className="hud-error" role="alert">
          {failure}
        </div>
      )}
      <div className="hud-section-label muted">Jump back in</div>
      <div className="hud-recents">
        {recents.length === 0 ? (
          <div className="hud-empty muted">Recent work shows up here.</div>
        ) : (
          recents.map((item) => (
            <button
              key={item.key}
              type="button"
              className="hud-recent"
              onClick={() => start(item.project?.id ?? null, item.description)}
            >
              <span className="entry-dot" style={{ background: item.project ? projectColor(item.project.color) : "var(--border-2)" }} />
              <span className="hud-recent-main">
                <span className="hud-recent-desc">
                  {item.description ? item.description : <span className="muted">No description</span>}
                </span>
                <span className="hud-recent-proj muted">{item.project ? item.project.name : "No project"}</span>
              </span>
              <Icon name="play" size={13} className="hud-recent-play" />
            </button>
          ))
        )}
      </div>
      <div className="hud-foot muted">Local only · nothing leaves this computer</div>
    </div>
  );
}
