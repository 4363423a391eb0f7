// The last 53 weeks, one cell per day, Monday at the top.
import { useLayoutEffect, useMemo, useRef } from "react";
import type { DayTotal } from "../api/types";
import { heatLevel, heatmapWeeks } from "../format/dates";
import { dayLabel, formatDuration } from "../format/format";
import { heatmapMonthLabels, maxSeconds } from "./geometry";
import "./charts.css";

const monthFormat = new Intl.DateTimeFormat(undefined, { month: "short" });

export function YearHeatmap({ totals }: { totals: DayTotal[] }) {
  const weeks = useMemo(() => heatmapWeeks(totals, 53), [totals]);
  const max = useMemo(() => maxSeconds(totals), [totals]);
  const months = useMemo(() => heatmapMonthLabels(weeks, (d) => monthFormat.format(d)), [weeks]);
  const scroller = useRef<HTMLDivElement>(null);
  // Where it does not fit, it shows the current week and the weeks before
  // it, also after a resize, until the user scrolls back themselves.
  const atEnd = useRef(true);
  useLayoutEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const toEnd = () => {
      if (atEnd.current) el.scrollLeft = el.scrollWidth;
    };
    const onScroll = () => {
      atEnd.current = el.scrollLeft + el.clientWidth >= el.scrollWidth - 1;
    };
    toEnd();
    el.addEventListener("scroll", onScroll, { passive: true });
    const resized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(toEnd);
    resized?.observe(el);
    return () => {
      el.removeEventListener("scroll", onScroll);
      resized?.disconnect();
    };
  }, [weeks]);
  return (
    <div className="heatmap-scroll" ref={scroller}>
      <div className="heatmap">
        <div className="heatmap-months">
          {months.map((m) => (
            <span key={m.column} style={{ gridColumn: m.column }}>
              {m.label}
            </span>
          ))}
        </div>
        <div className="heatmap-body">
          <div className="heatmap-days muted">
            <span style={{ gridRow: 1 }}>Mon</span>
            <span style={{ gridRow: 3 }}>Wed</span>
            <span style={{ gridRow: 5 }}>Fri</span>
          </div>
          <div className="heatmap-grid">
            {weeks.map((w) => (
              <div key={w.monday.getTime()} className="heatmap-week">
                {w.cells.map((c, i) =>
                  c ? (
                    <div
                      key={i}
                      className={`heat-cell heat-${heatLevel(c.seconds, max)}`}
                      title={dayLabel(c.day) + " · " + (c.seconds > 0 ? formatDuration(c.seconds) : "nothing tracked")}
                    />
                  ) : (
                    <div key={i} className="heat-cell empty" />
                  ),
                )}
              </div>
            ))}
          </div>
        </div>
        <div className="heatmap-legend muted">
          <span>Less</span>
          {[0, 1, 2, 3, 4].map((l) => (
            <span key={l} className={`heat-cell heat-${l}`} />
          ))}
          <span>More</span>
        </div>
      </div>
    </div>
  );
}
