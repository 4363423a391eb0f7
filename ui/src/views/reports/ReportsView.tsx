// Where the time went over a chosen range: totals, charts, records and
// insights, and the two exports of the range.
import { useEffect, useMemo, useState, type ReactNode } from "react";
import { useLatest } from "../../async/latest";
import * as commands from "../../api/commands";
import { openPath, saveDialog } from "../../api/shell";
import type { AllTimeStats, DayTotal } from "../../api/types";
import { errorText } from "../../bridge";
import { BarList } from "../../charts/BarList";
import { DaysChart } from "../../charts/DaysChart";
import { GoalRing } from "../../charts/GoalRing";
import { ProjectDonut } from "../../charts/ProjectDonut";
import { RhythmDial } from "../../charts/RhythmDial";
import { YearHeatmap } from "../../charts/YearHeatmap";
import { useToday } from "../../clock/useClock";
import { Icon, type IconName } from "../../design/Icon";
import { addDays, keyAtNoon, localDayKey, weekStart } from "../../format/dates";
import { dayLabel, formatAmount, formatDuration, plural } from "../../format/format";
import { lastAnswer } from "../../store/lastAnswer";
import { REPORT_TOTALS, RECORDS, allTimeRecords, reportTotals, streakOf } from "../../store/viewLoads";
import { useStore } from "../../store/store";
import { showToast } from "../../store/toasts";
import { useRangeEntries } from "../../store/useRangeEntries";
import { insightLines, type Piece } from "./insights";
import { RANGES, computeRange, customRangeError, previousPeriod, rangeLabel, type RangeKey } from "./range";
import {
  UNBOOKED_HINT_SECONDS,
  billablePercent,
  goalWeekSeconds,
  prepareReport,
  reportFor,
  trendPercent,
  unbookedSeconds,
} from "./report";
import "../../charts/trend.css";
import "./reports.css";
import { projectColor } from "../../design/projectColor";

const NBSP = "\u00a0";

function Pieces({ pieces }: { pieces: Piece[] }) {
  return (
    <>
      {pieces.map((p, i) => (typeof p === "string" ? <span key={i}>{p}</span> : <strong key={i}>{p.bold}</strong>))}
    </>
  );
}

function Section({ title, note, children }: { title: string; note?: string; children: ReactNode }) {
  return (
    <section className="report-block">
      <h2 className="report-title">{title}</h2>
      {note && <p className="report-note muted">{note}</p>}
      {children}
    </section>
  );
}

function Tile({ value, label, sub }: { value: string; label: string; sub: string }) {
  return (
    <div className="focus-tile">
      <div className="focus-tile-value">{value}</div>
      <div className="focus-tile-label">{label}</div>
      <div className="focus-tile-sub muted">{sub}</div>
    </div>
  );
}

function RecordTile({ icon, value, label }: { icon: IconName; value: string; label: string }) {
  return (
    <div className="record-tile">
      <span className="record-ico">
        <Icon name={icon} size={16} />
      </span>
      <div>
        <div className="record-value">{value}</div>
        <div className="record-label muted">{label}</div>
      </div>
    </div>
  );
}

export function ReportsView() {
  const entries = useStore((s) => s.entries);
  const totalsStamp = useStore((s) => s.totalsStamp);
  const projects = useStore((s) => s.projects);
  const rules = useStore((s) => s.rules);
  const goalHours = useStore((s) => s.settings.weeklyGoalHours);
  const currency = useStore((s) => s.settings.currency);
  const setView = useStore((s) => s.setView);

  const [rangeKey, setRangeKey] = useState<RangeKey>("week");
  const [search, setSearch] = useState("");
  const [customFrom, setCustomFrom] = useState(() => localDayKey(addDays(new Date(), -6)));
  const [customTo, setCustomTo] = useState(() => localDayKey(new Date()));
  // The custom days the figures show: the last pair that is not refused.
  const [shown, setShown] = useState({ from: customFrom, to: customTo });
  const customError = rangeKey === "custom" ? customRangeError(customFrom, customTo) : null;
  if (!customRangeError(customFrom, customTo) && (shown.from !== customFrom || shown.to !== customTo)) {
    setShown({ from: customFrom, to: customTo });
  }
  const [busy, setBusy] = useState(false);
  const [totals, setTotals] = useState<DayTotal[]>(() => lastAnswer<DayTotal[]>(REPORT_TOTALS, totalsStamp) ?? []);
  const [stats, setStats] = useState<AllTimeStats | null>(() => lastAnswer<AllTimeStats>(RECORDS, totalsStamp) ?? null);
  // The streak is not drawn before the records have answered once.
  const [recordsLoaded, setRecordsLoaded] = useState(() => lastAnswer(RECORDS, totalsStamp) !== undefined);
  const [unbooked, setUnbooked] = useState(0);
  const beginTotals = useLatest();
  const beginUnbooked = useLatest();
  // The ranges ("this week", "last 7 days") and the streak move on at midnight.
  const today = useToday();

  const range = useMemo(() => computeRange(rangeKey, shown.from, shown.to), [rangeKey, shown, today]);
  // The range and the period before it, from the store or, when they reach
  // past its window, from the core.
  const rangeEntries = useRangeEntries(previousPeriod(range).from.getTime(), range.to.getTime());
  const loadingRange = rangeEntries === null;
  // The range's entries are prepared once, so a key typed in the search
  // costs one pass over the prepared entries.
  const index = useMemo(() => prepareReport(rangeEntries ?? [], projects, range), [rangeEntries, projects, range]);
  const report = useMemo(() => reportFor(index, search), [index, search]);
  const weekSeconds = useMemo(() => goalWeekSeconds(entries, weekStart(new Date())), [entries, today]);
  const shownStreak = recordsLoaded ? streakOf(stats) : null;
  const streak = shownStreak ?? 0;

  // Day totals and records follow every change of the finished entries; an
  // answer that comes after the next request (or after the view closed) is dropped.
  useEffect(() => {
    const live = beginTotals();
    reportTotals(totalsStamp)
      .then((t) => live() && setTotals(t))
      .catch(() => live() && setTotals([]));
    allTimeRecords(totalsStamp)
      .then((s) => live() && setStats(s))
      .catch((e: unknown) => {
        console.error("all_time_stats failed:", e);
        if (live()) setStats(null);
      })
      .finally(() => live() && setRecordsLoaded(true));
  }, [totalsStamp, today, beginTotals]);

  const empty = !loadingRange && report.totalSeconds === 0;
  useEffect(() => {
    const live = beginUnbooked();
    setUnbooked(0);
    if (!empty) return;
    const r = computeRange(rangeKey, shown.from, shown.to);
    commands
      .listActivity(r.from.toISOString(), r.to.toISOString())
      .then((segs) => live() && setUnbooked(unbookedSeconds(segs)))
      .catch(() => undefined);
  }, [rangeKey, shown, empty, entries, today, beginUnbooked]);

  const exportCsv = async () => {
    const r = computeRange(rangeKey, shown.from, shown.to);
    try {
      const path = await saveDialog({
        defaultPath: `brindlecove-${rangeKey}.csv`,
        filters: [{ name: "CSV", extensions: ["csv"] }],
      });
      if (!path) return;
      setBusy(true);
      await commands.exportCsv(path, r.from.toISOString(), r.to.toISOString());
    } catch (e) {
      showToast("error", "Export failed: " + errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const exportReport = async () => {
    const r = computeRange(rangeKey, shown.from, shown.to);
    setBusy(true);
    let path: string;
    try {
      path = await commands.exportPdfReport(r.from.toISOString(), r.to.toISOString());
    } catch (e) {
      showToast("error", "Export failed: " + errorText(e));
      setBusy(false);
      return;
    }
    try {
      await openPath(path);
    } catch (e) {
      showToast("error", "Report saved, but it could not be opened: " + errorText(e));
    } finally {
      setBusy(false);
    }
  };

  // What the search does not change is built once per answer, not per key:
  // the year's cells alone are hundreds of elements with a formatted title.
  const goalRing = useMemo(() => <GoalRing seconds={weekSeconds} goalHours={goalHours} />, [weekSeconds, goalHours]);
  const recordsBlock = useMemo(
    () =>
      stats &&
      stats.total_seconds > 0 && (
        <Section title="Personal records">
          <div className="record-tiles">
            {stats.best_day && (
              <RecordTile icon="trophy" value={formatDuration(stats.best_day.seconds)} label={"best day · " + dayLabel(stats.best_day.day)} />
            )}
            {stats.best_week && (
              <RecordTile
                icon="reports"
                value={formatDuration(stats.best_week.seconds)}
                label={"best week · " + keyAtNoon(stats.best_week.day).toLocaleDateString(undefined, { month: "short", day: "numeric" })}
              />
            )}
            {stats.longest_session_seconds > 0 && (
              <RecordTile icon="target" value={formatDuration(stats.longest_session_seconds)} label="longest session" />
            )}
            {stats.longest_streak_days > 0 && (
              <RecordTile
                icon="flame"
                value={stats.longest_streak_days + plural(stats.longest_streak_days, " day", " days")}
                label="longest streak"
              />
            )}
            <RecordTile
              icon="timer"
              value={Math.round(stats.total_seconds / 3600).toLocaleString() + "h"}
              label={"all-time · " + stats.active_days.toLocaleString() + " active days"}
            />
          </div>
        </Section>
      ),
    [stats, today],
  );
  const yearBlock = useMemo(
    () => (
      <Section title="Your year" note="Every day of tracked time, on your machine and nowhere else.">
        <YearHeatmap totals={totals} />
      </Section>
    ),
    [totals, today],
  );

  const trend = trendPercent(report.totalSeconds, report.prevSeconds);
  const insights = empty ? [] : insightLines(report, streak, currency);

  return (
    <section className="view reports-view">
      <div className="view-head" data-drag-region>
        <h1>Reports</h1>
        <div className="head-tools">
          <div className="range-tabs" role="tablist">
            {RANGES.map((r) => (
              <button
                key={r.key}
                type="button"
                role="tab"
                aria-selected={r.key === rangeKey}
                className={r.key === rangeKey ? "range-tab active" : "range-tab"}
                onClick={() => setRangeKey(r.key)}
              >
                {r.label}
              </button>
            ))}
          </div>
          <button type="button" className="btn ghost" disabled={busy || customError !== null} onClick={exportCsv}>
            <Icon name="download" size={15} /> CSV
          </button>
          <button type="button" className="btn ghost" disabled={busy || customError !== null} onClick={exportReport}>
            <Icon name="download" size={15} /> PDF
          </button>
        </div>
      </div>

      <div className="report-filters">
        <input
          type="search"
          className="input report-search"
          placeholder="Search descriptions, #tags, projects, clients…"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        {rangeKey === "custom" && (
          <span className="custom-range">
            <input type="date" className="input" aria-label="From" value={customFrom} max={customTo} onChange={(e) => setCustomFrom(e.target.value)} />
            <span className="muted">to</span>
            <input type="date" className="input" aria-label="To" value={customTo} min={customFrom} onChange={(e) => setCustomTo(e.target.value)} />
          </span>
        )}
        {customError && (
          <span className="form-error" role="alert">
            {customError}
          </span>
        )}
        {search !== "" && (
          <span className="filter-note muted">
            filtering everything below · {report.entryCount} {plural(report.entryCount, "entry", "entries")} match
          </span>
        )}
      </div>

      <div className="report-hero">
        {goalRing}
        <div className="hero-stat">
          <div className="hero-label">Tracked · {rangeLabel(rangeKey).toLowerCase()}</div>
          <div className="hero-value">{loadingRange ? "Loading…" : formatDuration(report.totalSeconds)}</div>
          <div className="hero-sub">
            {trend === null ? (
              <span className="muted">no prior period to compare</span>
            ) : (
              <span className={trend >= 0 ? "trend-chip up" : "trend-chip"}>
                {(trend >= 0 ? "▲" : "▼") + " " + Math.abs(trend) + "% vs previous"}
              </span>
            )}
          </div>
        </div>
        <div className="hero-stat">
          <div className="hero-label">Billable</div>
          <div className="hero-value">{currency + formatAmount(report.totalAmount)}</div>
          <div className="hero-sub muted">{billablePercent(report)}% of tracked time is billable</div>
        </div>
        <div className="hero-stat">
          <div className="hero-label">Streak</div>
          <div className="hero-value">
            <Icon name="flame" size={20} className="flame" /> {shownStreak ?? "…"}
            {shownStreak !== null && plural(shownStreak, " day", " days")}
          </div>
          <div className="hero-sub muted">
            {report.busiest
              ? `best day: ${dayLabel(report.busiest.key)} (${formatDuration(report.busiest.seconds)})`
              : "days in a row with tracked time"}
          </div>
        </div>
      </div>

      <Section title="Your days">
        {!empty ? (
          <DaysChart days={report.days} perDay={report.perDay} maxDay={report.maxDay} />
        ) : unbooked >= UNBOOKED_HINT_SECONDS ? (
          <div className="activity-hint">
            <span className="activity-hint-ico">
              <Icon name="activity" size={18} />
            </span>
            <div className="activity-hint-main">
              <div className="activity-hint-title">
                {formatDuration(unbooked)} of app activity was recorded in this range — it just isn't booked yet.
              </div>
              <p className="muted">
                {"Reports count entries you've confirmed. " +
                  (rules.length === 0
                    ? "Assign an app or site to a project (folder icon on any Activity block) and Brindlecove will draft your day for you."
                    : "Use Draft timesheet in the Activity tab to turn it into entries.")}
              </p>
            </div>
            <button type="button" className="btn primary" onClick={() => setView("activity")}>
              Open Activity
            </button>
          </div>
        ) : (
          <p className="muted report-empty">Nothing tracked in this range yet.</p>
        )}
      </Section>

      <div className="report-pair">
        <Section title="Your rhythm" note="When your work actually happens.">
          <RhythmDial bins={report.bins} />
        </Section>
        <Section title="Focus" note="Deep work = sessions of 50 minutes or more.">
          <div className="focus-tiles">
            <Tile value={String(report.deepCount)} label="deep-work sessions" sub={formatDuration(report.deepSeconds) + " total"} />
            <Tile value={formatDuration(report.longest)} label="longest session" sub={NBSP} />
            <Tile value={Math.round(report.focusShare * 100) + "%"} label="time in deep work" sub={NBSP} />
            <Tile
              value={report.sessionsPerDay === 0 ? "0" : report.sessionsPerDay.toFixed(1)}
              label="sessions per active day"
              sub={report.activeDays + " active " + plural(report.activeDays, "day", "days")}
            />
          </div>
        </Section>
      </div>

      <Section title="By project">
        {report.projectRows.length === 0 ? (
          <p className="muted report-empty">No time tracked in this range.</p>
        ) : (
          <div className="by-project">
            <BarList
              max={report.maxProject}
              rows={report.projectRows.map((row) => ({
                key: row.id,
                lead: <span className="bar-dot" style={{ backgroundColor: projectColor(row.color) }} />,
                label: row.client ? `${row.client} · ${row.name}` : row.name,
                seconds: row.seconds,
                fill: projectColor(row.color),
                value: (
                  <>
                    {formatDuration(row.seconds)}
                    {row.amount !== null && <span className="muted">{" · " + currency + formatAmount(row.amount)}</span>}
                  </>
                ),
              }))}
            />
            <ProjectDonut rows={report.projectRows} totalSeconds={report.totalSeconds} />
          </div>
        )}
      </Section>

      {report.tagRows.length > 0 && (
        <Section title="By tag" note="One entry can carry several tags, so tag totals may overlap.">
          <BarList
            className="tag-list"
            max={report.maxTag}
            rows={report.tagRows.map((row) => ({
              key: row.tag,
              label: <span className="tag-chip">#{row.tag}</span>,
              seconds: row.seconds,
              fill: "var(--accent-2)",
              value: formatDuration(row.seconds),
            }))}
          />
        </Section>
      )}

      {recordsBlock}

      {yearBlock}

      {!empty && insights.length > 0 && (
        <Section title="Insights">
          <ul className="insights">
            {insights.map((line) => (
              <li key={line.icon} className="insight">
                <span className={line.gold ? "insight-ico gold" : "insight-ico"}>
                  <Icon name={line.icon} size={16} />
                </span>
                <span className="insight-text">
                  <Pieces pieces={line.pieces} />
                </span>
              </li>
            ))}
          </ul>
        </Section>
      )}
    </section>
  );
}
