// Start and stop: what the user is working on, for which project, the live
// clock and the focus-session switch.
import { useEffect, useState } from "react";
import { Icon } from "../../design/Icon";
import { ProjectSelect } from "../../entry-editor/ProjectSelect";
import { elapsedSeconds, formatClock } from "../../format";
import { useStore } from "../../store/store";
import { useNow } from "./useNow";

const ignore = () => {};

export function TimerBar() {
  const running = useStore((s) => s.running);
  const focusEnabled = useStore((s) => s.settings.focusEnabled);
  const focusMinutes = useStore((s) => s.settings.focusMinutes);
  const [description, setDescription] = useState("");
  const [projectId, setProjectId] = useState<string | null>(null);
  const now = useNow(running !== null);

  // Every load of a running entry (a new object each time) puts its own
  // values into the bar; a stop elsewhere leaves the bar's text for Start.
  useEffect(() => {
    if (!running) return;
    setDescription(running.description);
    setProjectId(running.project_id);
  }, [running]);

  const start = () => {
    useStore.getState().startTimer(projectId, description).catch(ignore);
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
        <ProjectSelect value={projectId} onChange={setProjectId} fit />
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
        <span className="timer-clock">{formatClock(elapsed)}</span>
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
