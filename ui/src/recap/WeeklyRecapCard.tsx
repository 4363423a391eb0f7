// Sums up the last complete week on the timer view, from Monday on, until
// the user dismisses it for the rest of the week.
import { useEffect, useMemo, useState } from "react";
import { useLatest } from "../async/latest";
import type { AllTimeStats } from "../api/types";
import { useToday } from "../clock/useClock";
import { Icon } from "../design/Icon";
import { IconButton } from "../design/IconButton";
import { formatDuration } from "../format/format";
import { lastAnswer } from "../store/lastAnswer";
import { RECORDS, allTimeRecords } from "../store/viewLoads";
import { useStore } from "../store/store";
import { computeRecap, goalPercent, longWeekday, recapDue, recapRecords, recapTrend, shortMonthDay } from "./compute";
import { readDismissedWeek, writeDismissedWeek } from "./storage";
import "../charts/trend.css";
import "./recap.css";

export function WeeklyRecapCard() {
  const entries = useStore((s) => s.entries);
  const goalHours = useStore((s) => s.settings.weeklyGoalHours);
  const totalsStamp = useStore((s) => s.totalsStamp);
  const [dismissed, setDismissed] = useState(readDismissedWeek);
  const [stats, setStats] = useState<AllTimeStats | null>(() => lastAnswer<AllTimeStats>(RECORDS, totalsStamp) ?? null);
  const beginStats = useLatest();
  // The recapped week moves on at Monday's midnight.
  const today = useToday();

  // Once per list and day: the card draws again when its records come.
  const recap = useMemo(() => computeRecap(entries, new Date()), [entries, today]);
  const due = recapDue(recap, dismissed);

  // Records are asked for while the card shows and after every change of the
  // finished entries; an answer that arrives after the card went away is dropped.
  useEffect(() => {
    const live = beginStats();
    if (!due) return;
    allTimeRecords(totalsStamp)
      .then((s) => live() && setStats(s))
      .catch(() => live() && setStats(null));
  }, [due, totalsStamp, today, beginStats]);

  if (!due) return null;
  const goal = goalPercent(recap.total, goalHours);
  const trend = recapTrend(recap);
  const records = recapRecords(recap, stats);
  const dismiss = () => {
    writeDismissedWeek(recap.thisWeekKey);
    setDismissed(recap.thisWeekKey);
  };

  return (
    <div className="recap-card">
      <div className="recap-ico">
        <Icon name="trophy" size={18} />
      </div>
      <div className="recap-main">
        <div className="recap-title">
          {"Your week of " + shortMonthDay(recap.lastMonday) + ": "}
          <strong>{formatDuration(recap.total)}</strong>
          {goal !== null && ` · ${goal}% of goal`}
          {trend !== null && (
            <>
              {" "}
              <span className={trend >= 0 ? "trend-chip up" : "trend-chip"}>{(trend >= 0 ? "▲" : "▼") + " " + Math.abs(trend) + "%"}</span>
            </>
          )}
        </div>
        <div className="recap-sub">
          {recap.bestDay && `Best day ${longWeekday(recap.bestDay.key)} (${formatDuration(recap.bestDay.seconds)}) · `}
          {Math.round(recap.deepShare * 100)}% deep work
          {records.length > 0 && <span className="recap-records">{" · New record: " + records.join(", ")}</span>}
        </div>
      </div>
      <IconButton icon="close" label="Dismiss" size={15} className="review-close" onClick={dismiss} />
    </div>
  );
}
