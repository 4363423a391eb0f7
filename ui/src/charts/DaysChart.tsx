// Tracked time per day as stacked columns, one block per project.
import { dateKeyOf } from "../format/dates";
import { formatDuration } from "../format/format";
import { dayLabelShown, segmentHeight, shortDayLabel } from "./geometry";
import "./charts.css";
import { projectColor } from "../design/projectColor";

export interface DaySegment {
  color: string;
  name: string;
  seconds: number;
}

export function DaysChart({ days, perDay, maxDay }: { days: string[]; perDay: Record<string, DaySegment[]>; maxDay: number }) {
  const today = dateKeyOf(new Date().toISOString());
  return (
    <div className={days.length > 14 ? "stack-chart dense" : "stack-chart"} role="img" aria-label="Tracked time per day">
      {days.map((day, i) => {
        const segs = perDay[day] ?? [];
        const sum = segs.reduce((s, g) => s + g.seconds, 0);
        return (
          <div key={day} className={day === today ? "stack-col today" : "stack-col"}>
            <div className="stack-col-value">{sum > 0 ? formatDuration(sum) : ""}</div>
            <div className="stack-col-bars">
              {segs.map((g, k) => (
                <div
                  key={k}
                  className="stack-seg"
                  style={{ height: `${segmentHeight(g.seconds, maxDay)}%`, backgroundColor: projectColor(g.color) }}
                  title={`${g.name} · ${formatDuration(g.seconds)}`}
                />
              ))}
            </div>
            <div className="stack-col-label muted">{dayLabelShown(i, days.length, day === today) ? shortDayLabel(day) : ""}</div>
          </div>
        );
      })}
    </div>
  );
}
