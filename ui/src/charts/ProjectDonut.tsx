// Share of the range per project: six slices and "Other".
import { decimalHours, formatDuration } from "../format/format";
import { DONUT_RADIUS, DONUT_SIZE, DONUT_STROKE, donutSlices } from "./geometry";
import "./charts.css";
import { projectColor } from "../design/projectColor";

const C = DONUT_SIZE / 2;

export function ProjectDonut({
  rows,
  totalSeconds,
}: {
  rows: ReadonlyArray<{ name: string; color: string; seconds: number }>;
  totalSeconds: number;
}) {
  const slices = donutSlices(rows, totalSeconds);
  return (
    <div className="donut-wrap">
      <svg width={DONUT_SIZE} height={DONUT_SIZE} viewBox={`0 0 ${DONUT_SIZE} ${DONUT_SIZE}`}>
        <circle cx={C} cy={C} r={DONUT_RADIUS} fill="none" strokeWidth={DONUT_STROKE} style={{ stroke: "var(--bg-tint)" }} />
        {slices.map((s, i) => (
          <circle
            key={i}
            className="donut-slice"
            cx={C}
            cy={C}
            r={DONUT_RADIUS}
            fill="none"
            stroke={projectColor(s.color)}
            strokeWidth={DONUT_STROKE}
            strokeLinecap="round"
            strokeDasharray={`${s.visible} ${s.gap}`}
            strokeDashoffset={s.offset}
            transform={`rotate(-90 ${C} ${C})`}
          >
            <title>{`${s.name} · ${formatDuration(s.seconds)}`}</title>
          </circle>
        ))}
      </svg>
      <div className="donut-center">
        <div className="donut-value">{decimalHours(totalSeconds)}</div>
        <div className="donut-sub muted">hours</div>
      </div>
    </div>
  );
}
