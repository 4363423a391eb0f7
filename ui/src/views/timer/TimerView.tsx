// The first view: totals, the timer bar and the entry window grouped by
// local day, newest first.
import { useMemo, useState } from "react";
import type { TimeEntry } from "../../api/types";
import { Icon } from "../../design/Icon";
import { EntryEditor } from "../../entry-editor/EntryEditor";
import { dayLabel, formatDuration } from "../../format";
import { WeeklyRecapCard } from "../../recap/WeeklyRecapCard";
import { DailyReviewCard } from "../../review/DailyReviewCard";
import { useStore } from "../../store/store";
import { EntryRow } from "./EntryRow";
import { dayGroups } from "./timerMath";
import { TimerBar } from "./TimerBar";
import { TodayStrip } from "./TodayStrip";
import { Welcome } from "./Welcome";
import "./timer.css";

export function TimerView() {
  const entries = useStore((s) => s.entries);
  const [editing, setEditing] = useState<TimeEntry | null>(null);
  const [adding, setAdding] = useState(false);
  const groups = useMemo(() => dayGroups(entries), [entries]);

  const closeEditor = () => {
    setEditing(null);
    setAdding(false);
  };

  return (
    <section className="view timer-view">
      <div className="view-head" data-drag-region>
        <h1>Timer</h1>
        <div className="head-tools">
          <button type="button" className="btn ghost" onClick={() => setAdding(true)}>
            <Icon name="plus" size={15} />
            Manual
          </button>
          <button type="button" className="btn primary" onClick={() => useStore.getState().setQuickAdd(true)}>
            Quick add <kbd className="kbd">⌘K</kbd>
          </button>
        </div>
      </div>
      <WeeklyRecapCard />
      <DailyReviewCard />
      <TodayStrip />
      <TimerBar />
      {entries.length === 0 && <Welcome />}
      {groups.map((group) => (
        <section key={group.key} className="day-group">
          <div className="day-head">
            <span className="day-label">{dayLabel(group.key)}</span>
            <span className="day-total">{formatDuration(group.seconds)}</span>
          </div>
          <div className="day-entries">
            {group.entries.map((entry) => (
              <EntryRow key={entry.id} entry={entry} onOpen={setEditing} />
            ))}
          </div>
        </section>
      ))}
      {(editing || adding) && <EntryEditor entry={editing} onClose={closeEditor} />}
    </section>
  );
}
