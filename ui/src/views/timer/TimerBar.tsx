// Start and stop: what the user is working on, for which project, the live
// clock and the focus-session switch.
import { useState } from "react";
import { Icon } from "../../design/Icon";
import { ProjectSelect } from "../../entry-editor/ProjectSelect";
import { elapsedSeconds, formatClock } from "../../format";
import { useStore } from "../../store/store";
import { clockWidth, startProjectId } from "./timerMath";
import { useNow } from "./useNow";

const ignore = () => {};

export function TimerBar() {
  const running = useStore((s) => s.running);
  const projects = useStore((s) => s.projects);
  const focusEnabled = useStore((s) => s.settings.focusEnabled);
  const focusMinutes = useStore((s) => s.settings.focusMinutes);
  const [description, setDescription] = useState(() => running?.description ?? "");
  const [projectId, setProjectId] = useState<string | null>(() => running?.project_id ?? null);
  const [loaded, setLoaded] = useState(running);
  const now = useNow(running !== null);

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
    useStore.getState().startTimer(shownProject, description).catch(ignore);
  };

  const stop = () => {
    useStore
      .getState()
      .stopRunning()
      .then(() => {
        setDescription("");
        setProjectId(null);
      }, ignore);
  };

  const elapsed = running ? elapsedSeconds(running, now) : 0;
  const clock = formatClock(elapsed);
  return (
    <div className={running ? "timer-bar running" : "timer-bar"}>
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
          {focusEnabled && running && (
            <span className="focus-left">{formatClock(Math.max(0, focusMinutes * 60 - elapsed))}</span>
          )}
        </button>
        <span className="timer-clock" style={{ width: clockWidth(clock) }}>
          {clock}
        </span>
        {running ? (
          <button type="button" className="timer-btn stop" onClick={stop}>
            <span className="pulse" /> Stop
          </button>
        ) : (
          <button type="button" className="timer-btn start" onClick={start}>
            <Icon name="play" size={15} /> Start
          </button>
        )}
      </div>
    </div>
  );
}
