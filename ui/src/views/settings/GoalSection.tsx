// The weekly goal of tracked hours; 0 turns it off.
import { useStore } from "../../store/store";
import { NumberField } from "./NumberField";
import { weeklyGoalInput } from "./rules";

export function GoalSection() {
  const settings = useStore((s) => s.settings);
  const set = useStore((s) => s.setSettings);
  return (
    <section className="report-block">
      <h2 className="section-title">Weekly focus goal</h2>
      <p className="sub muted">
        Your personal target for tracked hours per week — it drives the goal ring in Reports and the week
        meter on the Timer. Yours alone; never shared, never a boss metric. Set 0 to turn it off.
      </p>
      <NumberField
        label="Hours per week"
        min={0}
        max={168}
        value={settings.weeklyGoalHours}
        store={(t) => set({ weeklyGoalHours: weeklyGoalInput(t) })}
      />
    </section>
  );
}
