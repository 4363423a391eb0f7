// The first view: totals, the timer bar and the entry window grouped by
// local day, newest first. Long windows are drawn a few screens at a time as
// the list is scrolled: ninety busy days are thousands of rows, and drawing
// them all would cost seconds at start and hundreds of megabytes.
import { useEffect, useMemo, useRef, useState } from "react";
import type { TimeEntry } from "../../api/types";
import { useToday } from "../../clock/useClock";
import { Icon } from "../../design/Icon";
import { EntryEditor } from "../../entry-editor/EntryEditor";
import { dayLabel, formatDuration } from "../../format/format";
import { PALETTE_KEY } from "../../format/keys";
import { WeeklyRecapCard } from "../../recap/WeeklyRecapCard";
import { DailyReviewCard } from "../../review/DailyReviewCard";
import { useStore } from "../../store/store";
import { EntryRow } from "./EntryRow";
import { dayGroups, rowsToDraw } from "./timerMath";
import { TimerBar } from "./TimerBar";
import { TodayStrip } from "./TodayStrip";
import { Welcome } from "./Welcome";
import "./timer.css";

const ROWS_AT_FIRST = 40;
const ROWS_PER_STEP = 40;

export function TimerView() {
  const entries = useStore((s) => s.entries);
  // "Today" and "Yesterday" move on at midnight.
  useToday();
  const [editing, setEditing] = useState<TimeEntry | null>(null);
  const [adding, setAdding] = useState(false);
  const groups = useMemo(() => dayGroups(entries), [entries]);
  const [rows, setRows] = useState(ROWS_AT_FIRST);
  const counts = rowsToDraw(groups, rows);
  const drawn = counts.reduce((a, b) => a + b, 0);
  const more = useRef<HTMLDivElement>(null);
  const last = counts.length - 1;
  const moreLeft = counts.length < groups.length || (last >= 0 && counts[last] < groups[last].entries.length);

  // Draws the next rows once the end of the drawn list comes near the view.
  useEffect(() => {
    const target = more.current;
    if (!moreLeft || !target) return;
    if (typeof IntersectionObserver === "undefined") {
      setRows(Number.POSITIVE_INFINITY);
      return;
    }
    const observer = new IntersectionObserver(
      (seen) => {
        if (seen.some((s) => s.isIntersecting)) setRows((r) => r + ROWS_PER_STEP);
      },
      { root: target.closest(".main"), rootMargin: "0px 0px 1500px 0px" },
    );
    observer.observe(target);
    return () => observer.disconnect();
  }, [moreLeft, drawn]);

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
            Quick add <kbd className="kbd">{PALETTE_KEY}</kbd>
          </button>
        </div>
      </div>
      <WeeklyRecapCard />
      <DailyReviewCard />
      <TodayStrip />
      <TimerBar />
      {entries.length === 0 && <Welcome />}
      {groups.slice(0, counts.length).map((group, i) => (
        <section key={group.key} className="day-group">
          <div className="day-head">
            <span className="day-label">{dayLabel(group.key)}</span>
            <span className="day-total">{formatDuration(group.seconds)}</span>
          </div>
          <div className="day-entries edge-shadow">
            <span className="edge-shade" aria-hidden="true" />
            <div className="day-rows">
              {group.entries.slice(0, counts[i]).map((entry) => (
                <EntryRow key={entry.id} entry={entry} onOpen={setEditing} />
              ))}
            </div>
          </div>
        </section>
      ))}
      {moreLeft && <div ref={more} className="day-more" aria-hidden="true" />}
      {(editing || adding) && <EntryEditor entry={editing} onClose={closeEditor} />}
    </section>
  );
}
