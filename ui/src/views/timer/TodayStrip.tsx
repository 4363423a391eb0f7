// Today's total, this week's total against the goal, and the day streak
// (the core's, with the records).
import { useEffect, useMemo, useRef, useState } from "react";
import { useLatest } from "../../async/latest";
import { useNow, useToday } from "../../clock/useClock";
import type { AllTimeStats } from "../../api/types";
import { useHalo } from "../../design/halo";
import { Icon } from "../../design/Icon";
import { localDayKey } from "../../format/dates";
import { plural } from "../../format/format";
import { lastAnswer } from "../../store/lastAnswer";
import { RECORDS, allTimeRecords, streakOf } from "../../store/viewLoads";
import { useStore } from "../../store/store";
import { dayBase, stripFigures, type DayBase } from "./timerMath";

export function TodayStrip() {
  const entries = useStore((s) => s.entries);
  const running = useStore((s) => s.running);
  const totalsStamp = useStore((s) => s.totalsStamp);
  const goalHours = useStore((s) => s.settings.weeklyGoalHours);
  const halo = useHalo<HTMLSpanElement>();
  // Null until the first answer: the streak is not drawn from figures not yet loaded.
  const [streak, setStreak] = useState<number | null>(() => {
    const kept = lastAnswer<AllTimeStats>(RECORDS, totalsStamp);
    return kept === undefined ? null : streakOf(kept);
  });
  // The tiles show minutes: a tick redraws them only when a figure or the
  // day changes (`base` is this render's, kept below for the next ticks).
  const baseRef = useRef<DayBase | null>(null);
  const shown = (t: number) => {
    const b = baseRef.current;
    if (!b) return t;
    const f = stripFigures(b, running, t, goalHours);
    return [localDayKey(new Date(t)), f.today, f.week, f.goal?.width, f.goal?.text].join(" ");
  };
  const tick = useNow(running !== null, shown);
  const today = useToday();
  // Without a running timer nothing ticks; the day's turn redraws the tiles.
  const now = running ? tick : Date.now();
  const beginTotals = useLatest();

  // Reloaded whenever finished entries or the day change; only the latest answer counts.
  useEffect(() => {
    const current = beginTotals();
    allTimeRecords(totalsStamp).then(
      (records) => current() && setStreak(streakOf(records)),
      () => current() && setStreak(0),
    );
  }, [totalsStamp, today, beginTotals]);

  // The finished entries' part once per list and day of now (not per
  // tick); each tick adds the running part.
  const nowDay = localDayKey(new Date(now));
  const base = useMemo(() => dayBase(entries, now), [entries, nowDay]);
  baseRef.current = base;
  const { today: todayText, week, goal } = stripFigures(base, running, now, goalHours);
  return (
    <div className="today-strip">
      <div className="today-tile">
        <div className="today-tile-label">Today</div>
        <div className="today-tile-value">
          {todayText}
          {running && <span className="live-dot" title="Timer running" ref={halo} />}
        </div>
        <div className="today-tile-sub">{running ? "timer running" : "tracked so far"}</div>
      </div>
      <div className="today-tile">
        <div className="today-tile-label">This week</div>
        <div className="today-tile-value">{week}</div>
        <div className="today-tile-sub">
          {goal ? (
            <>
              <div className="week-meter">
                <div className="week-meter-fill" style={{ width: `${goal.width}%` }} />
              </div>
              {goal.text}
            </>
          ) : (
            "set a weekly goal in Reports"
          )}
        </div>
      </div>
      <div className="today-tile">
        <div className="today-tile-label">
          <Icon name="flame" size={13} className="flame" /> Streak
        </div>
        <div className="today-tile-value">{streak === null ? "…" : streak + plural(streak, " day", " days")}</div>
        <div className="today-tile-sub">in a row with tracked time</div>
      </div>
    </div>
  );
}
