// The 24-hour dial: one spoke per hour, the best three-hour window in gold.
import { useMemo } from "react";
import { bestHourWindow, shortHourLabel } from "../format/dates";
import { DIAL_CENTER, DIAL_GOLD, DIAL_SIZE, DIAL_TICKS, dialSpokes } from "./geometry";
import "./charts.css";

export function RhythmDial({ bins }: { bins: number[] }) {
  const golden = useMemo(() => bestHourWindow(bins, 3), [bins]);
  const spokes = useMemo(() => dialSpokes(bins, golden), [bins, golden]);
  return (
    <div className="dial-wrap" role="img" aria-label="Time of day you work">
      <svg width={DIAL_SIZE} height={DIAL_SIZE} viewBox={`0 0 ${DIAL_SIZE} ${DIAL_SIZE}`}>
        <circle cx={DIAL_CENTER} cy={DIAL_CENTER} r={37} fill="none" strokeWidth={1} style={{ stroke: "var(--border)" }} />
        {spokes.map((s) => (
          <line
            key={s.hour}
            className="dial-spoke"
            x1={s.x1}
            y1={s.y1}
            x2={s.x2}
            y2={s.y2}
            strokeWidth={7}
            strokeLinecap="round"
            opacity={s.opacity}
            style={{ stroke: s.golden ? DIAL_GOLD : "var(--accent)" }}
          >
            <title>{s.title}</title>
          </line>
        ))}
        {DIAL_TICKS.map((t) => (
          <text key={t.label} className="dial-tick" x={t.x} y={t.y} textAnchor="middle" dominantBaseline="central">
            {t.label}
          </text>
        ))}
        {golden ? (
          <>
            <text className="dial-center-label" x={DIAL_CENTER} y={109} textAnchor="middle">
              {shortHourLabel(golden.startHour) + "–" + shortHourLabel(golden.endHour)}
            </text>
            <text className="dial-center-sub" x={DIAL_CENTER} y={126} textAnchor="middle">
              golden hours
            </text>
          </>
        ) : (
          <text className="dial-center-sub" x={DIAL_CENTER} y={118} textAnchor="middle">
            no data yet
          </text>
        )}
      </svg>
    </div>
  );
}
