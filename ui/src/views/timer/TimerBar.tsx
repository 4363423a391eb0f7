// Start and stop: what the user is working on, for which project, the live
// clock and the focus-session switch.
import { useLayoutEffect, useRef, useState } from "react";
import type { TimeEntry } from "../../api/types";
import { useHalo } from "../../design/halo";
import { Icon } from "../../design/Icon";
import { ProjectSelect } from "../../entry-editor/ProjectSelect";
import { elapsedSeconds } from "../../format/dates";
import { formatClock } from "../../format/format";
import { useStore } from "../../store/store";
import { showFailure } from "../../store/toasts";
import { clockWidth, startProjectId } from "./timerMath";
import { onTick } from "../../clock/clock";
import { useNow } from "../../clock/useClock";

// The clocks are leaves of their own: a second's tick redraws them and not
// the bar with its description and project list. The running clock's text
// is written by the tick straight into its node: a React render each second
// kept the engine's display refresh running all the time (24 wake-ups a
// second in both processes), where a plain text change costs one frame.
// The text sits out of the flow inside a box of its own size, so a tick
// lays out and repaints the clock alone: as a flex item, each new text laid
// out the bar's row again and repainted all of the main area below it.
function TimerClock({ running }: { running: TimeEntry | null }) {
  const box = useRef<HTMLSpanElement>(null);
  const node = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const el = node.current;
    const frame = box.current;
    if (!el || !frame) return;
    const draw = (now: number) => {
      const clock = formatClock(running ? elapsedSeconds(running, now) : 0);
      if (el.textContent !== clock) el.textContent = clock;
      const width = clockWidth(clock);
      if (frame.style.width !== width) frame.style.width = width;
    };
    draw(Date.now());
    return running ? onTick(draw) : undefined;
  }, [running]);
  return (
    <span className="timer-clock-box" ref={box}>
      <span className="timer-clock" ref={node} />
    </span>
  );
}

function FocusLeft({ running, minutes }: { running: TimeEntry; minutes: number }) {
  const now = useNow(true);
  return <span className="focus-left">{formatClock(Math.max(0, minutes * 60 - elapsedSeconds(running, now)))}</span>;
}

export function TimerBar() {
  const running = useStore((s) => s.running);
  const projects = useStore((s) => s.projects);
  const focusEnabled = useStore((s) => s.settings.focusEnabled);
  const focusMinutes = useStore((s) => s.settings.focusMinutes);
  const [description, setDescription] = useState(() => running?.description ?? "");
  const [projectId, setProjectId] = useState<string | null>(() => running?.project_id ?? null);
  const [loaded, setLoaded] = useState(running);
  const halo = useHalo<HTMLSpanElement>();

  // Every load of a running entry (a new object each time) puts its own
  // values into the bar, in the same frame as its clock; a stop elsewhere
  // leaves the bar's text for Start.
  if (loaded !== running) {
    setLoaded(running);
    if (running) {
      setDescription(running.description);
      setProjectId(running.project_id);
    }
  }
  // What the drop-down shows is what Start sends: a project it cannot show
  // (archived, deleted) is "No project".
  const shownProject = running ? projectId : startProjectId(projectId, projects);

  const start = () => {
    useStore.getState().startTimer(shownProject, description).catch(showFailure);
  };

  const stop = () => {
    useStore
      .getState()
      .stopRunning()
      .then(() => {
        setDescription("");
        setProjectId(null);
      }, showFailure);
  };

  return (
    <div className={running ? "timer-bar edge-shadow running" : "timer-bar edge-shadow"}>
      <span className="edge-shade" aria-hidden="true" />
      <input
        className="timer-desc"
        type="text"
        value={description}
        placeholder="What are you working on?"
        aria-label="What are you working on?"
        onChange={(e) => setDescription(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== "Enter" || e.nativeEvent.isComposing) return;
          if (!useStore.getState().running) start();
        }}
      />
      {/* One group: on a narrow bar it goes under the description whole. */}
      <div className="timer-controls">
        <ProjectSelect value={shownProject} onChange={setProjectId} fit />
        <div className="timer-run">
          <button
            type="button"
            className={focusEnabled ? "focus-toggle on" : "focus-toggle"}
            title={focusEnabled ? `Focus sessions on (${focusMinutes} min blocks)` : "Turn on focus sessions"}
            onClick={() => {
              const s = useStore.getState();
              s.setSettings({ focusEnabled: !s.settings.focusEnabled });
            }}
          >
            <Icon name="target" size={15} />
            {focusEnabled && running && <FocusLeft running={running} minutes={focusMinutes} />}
          </button>
          <TimerClock running={running} />
          {running ? (
            <button type="button" className="timer-btn stop" onClick={stop}>
              <span className="pulse" ref={halo} /> Stop
            </button>
          ) : (
            <button type="button" className="timer-btn start" onClick={start}>
              <Icon name="play" size={15} /> Start
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
