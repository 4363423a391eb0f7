// This week's tracked time against the weekly goal, with an inline editor
// for the goal.
import { useRef, useState, type KeyboardEvent } from "react";
import { formatDuration } from "../format/format";
import { useStore } from "../store/store";
import { RING_CIRCUMFERENCE, RING_RADIUS, RING_SIZE, RING_STROKE, parseGoal, ringDashOffset, ringProgress } from "./geometry";
import "./charts.css";

const C = RING_SIZE / 2;

export function GoalRing({ seconds, goalHours }: { seconds: number; goalHours: number }) {
  const setSettings = useStore((s) => s.setSettings);
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(() => (goalHours > 0 ? String(goalHours) : "30"));
  // Set once Enter or Escape has closed the editor, so the blur that follows
  // the field's removal neither saves again nor saves after Escape.
  const closed = useRef(false);

  const open = () => {
    closed.current = false;
    setEditing(true);
  };
  const save = () => {
    if (closed.current) return;
    closed.current = true;
    const goal = parseGoal(text);
    if (goal !== null) setSettings({ weeklyGoalHours: goal });
    setEditing(false);
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      save();
    } else if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      closed.current = true;
      setEditing(false);
    }
  };

  const progress = ringProgress(seconds, goalHours);
  return (
    <div className="ring-cell">
      <div className="ring-wrap">
        <svg width={RING_SIZE} height={RING_SIZE} viewBox={`0 0 ${RING_SIZE} ${RING_SIZE}`} aria-hidden="true">
          <defs>
            {/* The circle is turned by −90°, so this vector reads top-left to
                bottom-right on screen. */}
            <linearGradient id="ringGrad" x1="1" y1="0" x2="0" y2="1">
              <stop offset="0%" stopColor="#8b8ff8" />
              <stop offset="100%" stopColor="#4f46e5" />
            </linearGradient>
          </defs>
          <circle cx={C} cy={C} r={RING_RADIUS} fill="none" strokeWidth={RING_STROKE} style={{ stroke: "var(--accent-soft)" }} />
          <circle
            className="ring-progress"
            cx={C}
            cy={C}
            r={RING_RADIUS}
            fill="none"
            stroke="url(#ringGrad)"
            strokeWidth={RING_STROKE}
            strokeLinecap="round"
            strokeDasharray={RING_CIRCUMFERENCE}
            strokeDashoffset={ringDashOffset(progress)}
            transform={`rotate(-90 ${C} ${C})`}
          />
        </svg>
        <div className="ring-center">
          <div className="ring-value">{formatDuration(seconds)}</div>
          {goalHours > 0 && <div className="ring-goal muted">of {goalHours}h</div>}
        </div>
      </div>
      <div className="ring-caption">
        <span className="muted">This week</span>
        {editing ? (
          <span className="ring-edit">
            <input
              className="ring-input"
              type="number"
              min={0}
              max={168}
              autoFocus
              aria-label="Weekly goal in hours"
              value={text}
              onChange={(e) => setText(e.target.value)}
              onKeyDown={onKeyDown}
              onBlur={save}
            />
            <span className="muted">h/week</span>
          </span>
        ) : (
          <button type="button" className="link-btn" onClick={open}>
            {goalHours > 0 ? `Goal: ${goalHours}h` : "Set a weekly goal"}
          </button>
        )}
      </div>
    </div>
  );
}
